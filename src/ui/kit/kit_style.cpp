/*
 * Draws scroll bars from the theme's boxes and leaves the other controls to the Fusion style. One
 * helper computes the slider's rectangle, and drawing, part geometry and hit testing all rest on
 * it, so what is seen and what can be grabbed stay the same. A scroll bar has a slider and the
 * page areas before and after it; it has no arrow buttons.
 */
#include "ui/kit/kit_style.h"

#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionSlider>

#include "ui/kit/kit_widgets.h"
#include "ui/kit/ui_theme.h"

namespace dvl::ui {

namespace {

constexpr int SCROLL_BAR_EXTENT = 8;
constexpr int SLIDER_MIN = 32;

QRect slider_rect(const QStyleOptionSlider& o) {
    const bool vertical = o.orientation == Qt::Vertical;
    const QRect r = o.rect;
    const int length = vertical ? r.height() : r.width();
    const int range = o.maximum - o.minimum;
    int slider = length;
    // The slider's share of the bar is the page's share of the whole content. On a 200 px bar with
    // a range of 300 and a page of 100 it is 100 / 400, so 50 px. With a range of 1900 it would be
    // 10 px and is raised to 32. On a bar shorter than 32 the lower bound drops to the bar's
    // length, because std::clamp needs its bounds in order.
    if (range > 0) {
        const double share = double(o.pageStep) / double(range + o.pageStep);
        slider = std::clamp(int(length * share), std::min(SLIDER_MIN, length), length);
    }
    // The position maps to the free length, not the whole bar: in the 200 px example, 150 of 300
    // gives 75 of the 150 px left.
    const int pos = QStyle::sliderPositionFromValue(o.minimum, o.maximum, o.sliderPosition,
                                                    length - slider, o.upsideDown);
    return vertical ? QRect(r.x(), r.y() + pos, r.width(), slider)
                    : QRect(r.x() + pos, r.y(), slider, r.height());
}

}  // namespace

// The proxy owns the Fusion style it is given. The theme is held by reference and must outlive
// this style.
KitStyle::KitStyle(const Theme& theme)
    : QProxyStyle(QStyleFactory::create("Fusion")), theme_(theme) {}

void KitStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                  QPainter* painter, const QWidget* widget) const {
    const auto* o = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || !o) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const ScrollBarLook& look = o->orientation == Qt::Vertical ? theme_.v_scroll : theme_.h_scroll;
    painter->save();
    paint_box(*painter, QRectF(o->rect), look.track);
    // The slider lights up when it is itself the active part, not when the pointer is over the
    // track; pressed wins over hovered.
    const bool on_slider = o->activeSubControls & SC_ScrollBarSlider;
    const BoxStyle* grabber = &look.grabber;
    if (on_slider && (o->state & State_Sunken))
        grabber = &look.grabber_pressed;
    else if (on_slider && (o->state & State_MouseOver))
        grabber = &look.grabber_highlight;
    // With nothing to scroll the slider would fill the bar, so just the track is painted.
    if (o->maximum > o->minimum) paint_box(*painter, QRectF(slider_rect(*o)), *grabber);
    painter->restore();
}

QRect KitStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                               SubControl sub, const QWidget* widget) const {
    const auto* o = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || !o)
        return QProxyStyle::subControlRect(control, option, sub, widget);
    // The slider and the two page areas tile the bar without gaps. For a slider at 75 to 124 on a
    // 200 px bar they are 0 to 74 and 125 to 199; the +1 is there because QRect's bottom() and
    // right() are the last pixel inside.
    const QRect slider = slider_rect(*o);
    const bool vertical = o->orientation == Qt::Vertical;
    const QRect r = o->rect;
    switch (sub) {
        case SC_ScrollBarSlider:
            return slider;
        case SC_ScrollBarGroove:
            return r;
        case SC_ScrollBarSubPage:
            return vertical ? QRect(r.x(), r.y(), r.width(), slider.y() - r.y())
                            : QRect(r.x(), r.y(), slider.x() - r.x(), r.height());
        case SC_ScrollBarAddPage:
            return vertical
                       ? QRect(r.x(), slider.bottom() + 1, r.width(), r.bottom() - slider.bottom())
                       : QRect(slider.right() + 1, r.y(), r.right() - slider.right(), r.height());
        // The arrow buttons and other parts get an empty rectangle and so take no room.
        default:
            return {};
    }
}

QStyle::SubControl KitStyle::hitTestComplexControl(ComplexControl control,
                                                   const QStyleOptionComplex* option,
                                                   const QPoint& pos, const QWidget* widget) const {
    if (control != CC_ScrollBar)
        return QProxyStyle::hitTestComplexControl(control, option, pos, widget);
    // The groove is left out, as it covers the whole bar and would match any point in it.
    for (SubControl sub : {SC_ScrollBarSlider, SC_ScrollBarSubPage, SC_ScrollBarAddPage}) {
        if (subControlRect(control, option, sub, widget).contains(pos)) return sub;
    }
    return SC_None;
}

int KitStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                          const QWidget* widget) const {
    // Both metrics use the constants the geometry above relies on, so layouts reserve the width
    // that is drawn.
    if (metric == PM_ScrollBarExtent) return SCROLL_BAR_EXTENT;
    if (metric == PM_ScrollBarSliderMin) return SLIDER_MIN;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

int KitStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                        QStyleHintReturn* returnData) const {
    // The track is transparent, so the page must not make room beside it for a frame.
    if (hint == SH_ScrollView_FrameOnlyAroundContents) return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

}  // namespace dvl::ui
