#include "ui/kit/font_set.h"

#include <QString>
#include <QStringList>

#include "ui/kit/ui_theme.h"

#ifdef DVL_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace dvl::ui {

#ifdef DVL_HAVE_FONTCONFIG

namespace {

// Whether the set holds a font of one of the families that carry the letters: without one the
// kit's text would have no font at all.
bool holds_letters(FcFontSet* fonts) {
    if (!fonts) return false;
    const QStringList& chain = UiTheme::font_chain();
    for (int i = 0; i < fonts->nfont; ++i) {
        FcChar8* family = nullptr;
        for (int n = 0; FcPatternGetString(fonts->fonts[i], FC_FAMILY, n, &family) == FcResultMatch;
             ++n) {
            const QString name = QString::fromUtf8(reinterpret_cast<const char*>(family));
            for (qsizetype k = 0; k < UiTheme::LETTER_FAMILIES; ++k) {
                if (name == chain[k]) return true;
            }
        }
    }
    return false;
}

}  // namespace

bool narrow_fonts_to_kit() {
    // The system's configuration whole (its folders, caches and rules), with every font that
    // belongs to none of the kit's families left out as the fonts are read from the caches.
    FcConfig* config = FcConfigCreate();
    if (!config) return false;
    // Asked of the new configuration: asked of none, fontconfig would load the system's whole.
    FcChar8* system = FcConfigGetFilename(config, nullptr);
    if (!system) {
        FcConfigDestroy(config);
        return false;
    }
    QString xml = "<?xml version=\"1.0\"?><fontconfig><include ignore_missing=\"yes\">" +
                  QString::fromUtf8(reinterpret_cast<const char*>(system)).toHtmlEscaped() +
                  "</include><selectfont><acceptfont>";
    FcStrFree(system);
    for (const QString& family : UiTheme::font_chain()) {
        xml += "<pattern><patelt name=\"family\"><string>" + family.toHtmlEscaped() +
               "</string></patelt></pattern>";
    }
    xml += "</acceptfont><rejectfont><pattern/></rejectfont></selectfont></fontconfig>";
    const QByteArray text = xml.toUtf8();
    const bool narrowed =
        FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(text.constData()),
                                       FcFalse) &&
        FcConfigBuildFonts(config) && holds_letters(FcConfigGetFonts(config, FcSetSystem)) &&
        FcConfigSetCurrent(config);
    // The current configuration holds its own reference.
    FcConfigDestroy(config);
    return narrowed;
}

#else

bool narrow_fonts_to_kit() {
    return false;
}

#endif

}  // namespace dvl::ui
