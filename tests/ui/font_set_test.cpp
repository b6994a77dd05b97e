// The fonts narrowed to the kit's families before the application starts, as the game starts.

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QRawFont>
#include <QTest>
#include <QTextLayout>

#include "ui/kit/font_set.h"
#include "ui/kit/ui_theme.h"

using namespace dvl::ui;

namespace {

bool g_narrowed = false;

}  // namespace

class FontSetTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void init() {
        if (!g_narrowed) QSKIP("fonts are not configured by fontconfig here, or no kit family");
    }

    // Every family left is one of the chain, a secondary name of one of its fonts (such as
    // "Roboto Black"), or one of the generic names Qt always lists.
    void only_the_kits_families_remain() {
        const QStringList& chain = UiTheme::font_chain();
        const QStringList generic{"Serif", "Sans Serif", "Monospace"};
        for (const QString& family : QFontDatabase::families()) {
            bool kit = chain.contains(family) || generic.contains(family);
            for (const QString& wanted : chain) kit = kit || family.startsWith(wanted + ' ');
            QVERIFY2(kit, qPrintable(family));
        }
        QCOMPARE(UiTheme::font_families().first(), chain.first());
        QCOMPARE(QFontInfo(UiTheme::font(18, false)).family(), chain.first());
    }

    // Every character the screens draw still has a real glyph, each symbol from the family the
    // chain keeps for it.
    void every_glyph_the_screens_use_is_found() {
        const QString text =
            "Дворлавка Ёё ◉ ▤ ● ✦ ◈ ▥ ← ≡ × ➤ ₽ ◐ ◇ − «» "
            "＋";
        for (bool bold : {false, true}) {
            QTextLayout layout(text, UiTheme::font(18, bold));
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            QStringList used;
            for (const QGlyphRun& run : layout.glyphRuns()) {
                used << run.rawFont().familyName();
                for (quint32 glyph : run.glyphIndexes())
                    QVERIFY2(glyph != 0, qPrintable(run.rawFont().familyName()));
            }
            for (const char* family : {"Noto Sans Symbols2", "DejaVu Sans", "Droid Sans Fallback"})
                QVERIFY2(used.contains(family), family);
        }
    }
};

int main(int argc, char** argv) {
    // Before the application exists, as the game's start does it.
    g_narrowed = narrow_fonts_to_kit();
    QApplication app(argc, argv);
    FontSetTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "font_set_test.moc"
