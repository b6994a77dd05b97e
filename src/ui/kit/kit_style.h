#pragma once

#include <QProxyStyle>

namespace dvl::ui {

struct Theme;

// The few looks the kit does not paint in its own widgets: thin rounded scroll bars without
// arrow buttons. Built once per theme.
class KitStyle : public QProxyStyle {
    Q_OBJECT
  public:
    explicit KitStyle(const Theme& theme);

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget = nullptr) const override;
    SubControl hitTestComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                     const QPoint& pos,
                                     const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;

  private:
    const Theme& theme_;
};

}  // namespace dvl::ui
