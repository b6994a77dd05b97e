// The five-page tutorial: paging, its texts, and the recorded finish.

#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <nlohmann/json.hpp>

#include "platform/manual.h"
#include "platform/platform.h"
#include "services/save_manager.h"
#include "ui/kit/tutorial_overlay.h"
#include "ui_test_support.h"

using namespace dvl::ui;
using namespace dvl::ui::test;

// Opens the tutorial overlay over a probe screen, taps its buttons through the window and checks
// paging, texts and how finishing is recorded. The fixture builds its own platform on a manual
// clock and a temporary directory, so the game here has real save files. A finish shows in three
// places: the finished signal, tutorial_seen in the game state, and the settings file. The file
// may be read for a result only after save()->flush(), and deleted overlays are gone only once
// deferred deletions have been sent.
class TutorialTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    // Members are initialised in declaration order, so the clock has to stand before the scheduler
    // that takes it.
    dvl::ManualClock clock;
    dvl::ManualScheduler scheduler{clock};
    dvl::NullLog log;
    std::unique_ptr<dvl::Platform> platform;
    std::unique_ptr<dvl::Game> game;
    std::unique_ptr<TestRouter> router;
    // Belongs to the router's current scene: replace_scene() queues its deletion, so it must not
    // be used after a change of scene.
    ProbeScreen* screen = nullptr;

    QString settings_file() const {
        return dir->filePath(QString::fromUtf8(dvl::SaveManager::SETTINGS_FILE.data()));
    }
    // A file that cannot be opened gives a null value and unparsable text a discarded one, without
    // an exception. Calling value() on either throws, so the file must be known to exist and be
    // written.
    nlohmann::json stored_settings() const {
        QFile f(settings_file());
        if (!f.open(QIODevice::ReadOnly)) return {};
        return nlohmann::json::parse(f.readAll().toStdString(), nullptr, false);
    }
    TutorialOverlay* open_tutorial(int page = 0) {
        auto* t = new TutorialOverlay(*game, screen);
        t->open(page);
        return t;
    }

  private Q_SLOTS:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        platform = std::make_unique<dvl::Platform>(
            dvl::Platform{clock, scheduler, log, dir->path().toStdString()});
        game = std::make_unique<dvl::Game>(*platform);
        router = std::make_unique<TestRouter>(*game);
        // The scenes must be registered before replace_scene(), which otherwise refuses the path
        // and leaves screen null.
        router->add_default_scenes();
        router->replace_scene("scenes/store");
        screen = router->screen();
        end_frame();
    }
    // Takes things down in the reverse order of init(): the router deletes its screen while the
    // game still exists, and the directory goes after the game that saves into it.
    void cleanup() {
        router.reset();
        game.reset();
        platform.reset();
        dir.reset();
    }

    void pages_are_clamped_data() {
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("shown");
        QTest::newRow("past the end") << 7 << 4;
        QTest::newRow("before the start") << -1 << 0;
        QTest::newRow("middle") << 2 << 2;
    }
    void pages_are_clamped() {
        QFETCH(int, asked);
        QFETCH(int, shown);
        TutorialOverlay* t = open_tutorial(asked);
        QCOMPARE(t->page(), shown);
        QCOMPARE(t->title_label()->text(), QString(TutorialOverlay::pages()[shown].title));
        // Pages count from 0 and the caption from 1, so asking for page 7 shows page 4 and reads
        // "5 из 5".
        QCOMPARE(t->progress_label()->text(), QString("%1 из 5").arg(shown + 1));
    }

    void paging_from_first_to_last() {
        TutorialOverlay* t = open_tutorial();
        QVERIFY(!t->back_button()->isEnabled());
        QCOMPARE(t->next_button()->text(), QString("Далее"));
        // Called directly because the disabled button would swallow a tap; on page 0 it must leave
        // the page as it is.
        t->back();
        QCOMPARE(t->page(), 0);
        // Four taps lead from page 0 to page 4. A fifth would finish the tutorial, since the same
        // button then starts the game.
        for (int i = 1; i < 5; ++i) {
            tap(router->window, centre_of(t->next_button()));
            QCOMPARE(t->page(), i);
        }
        QCOMPARE(t->next_button()->text(), QString("Начать играть"));
        QCOMPARE(t->progress_label()->text(), QString("5 из 5"));
        QVERIFY(t->back_button()->isEnabled());
        tap(router->window, centre_of(t->back_button()));
        QCOMPARE(t->page(), 3);
        QCOMPARE(t->next_button()->text(), QString("Далее"));
        // The card covers the screen; the page beneath takes no taps.
        tap(router->window, QPoint(10, 900));
        QVERIFY(screen->clicked.empty());
    }

    void the_card_keeps_its_sizes() {
        TutorialOverlay* t = open_tutorial();
        auto* card = t->findChild<KitPanel*>("TutorialCard");
        // In a window 412 pixels wide this leaves at most 78 pixels for both side margins
        // together.
        QVERIFY(card->width() >= 334);
        QCOMPARE(card->variant(), QString("DialogPanel"));
        QCOMPARE(card->box().radius, 22);
        QCOMPARE(t->close_button()->size(), QSize(48, 48));
        QCOMPARE(t->next_button()->minimumHeight(), 52);
        QCOMPARE(t->next_button()->font().pixelSize(), 16);
        QCOMPARE(t->skip_button()->text(), QString("Пропустить обучение"));
        QCOMPARE(t->skip_button()->font().pixelSize(), 14);
        QVERIFY(t->findChild<QWidget*>("ModalLayer"));
    }

    void every_finish_records_once_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("how");
        // The row names count pages from 1 while the column holds the index from 0, so "page 2" is
        // 1. The "next" row needs index 4, the one page where that button finishes.
        QTest::newRow("cross on page 2") << 1 << "close";
        QTest::newRow("skip on page 1") << 0 << "skip";
        QTest::newRow("start playing on page 5") << 4 << "next";
    }
    void every_finish_records_once() {
        QFETCH(int, page);
        QFETCH(QString, how);
        // The flag must start out false, or the check after the tap would prove nothing.
        QVERIFY(!game->state().data().settings.tutorial_seen);
        // A QPointer, because finishing leads to the overlay's deletion: it guards the second
        // finish() below and shows at the end that the object is gone.
        QPointer<TutorialOverlay> t = open_tutorial(page);
        QSignalSpy finished(t.data(), &TutorialOverlay::finished);
        KitButton* button = how == "close"  ? t->close_button()
                            : how == "skip" ? t->skip_button()
                                            : t->next_button();
        tap(router->window, centre_of(button));
        QCOMPARE(finished.count(), 1);
        QVERIFY(game->state().data().settings.tutorial_seen);
        // The file is written on the saves' own thread.
        game->save()->flush();
        QCOMPARE(stored_settings().value("tutorial_seen", false), true);
        // A second finish neither emits nor writes again.
        QVERIFY(QFile::remove(settings_file()));
        if (t) t->finish();
        QCOMPARE(finished.count(), 1);
        // Without this flush a second write could still be pending on the saves' thread, and the
        // missing file would prove nothing.
        game->save()->flush();
        QVERIFY(!QFile::exists(settings_file()));
        end_frame();
        // Plain event processing can leave deleteLater() requests waiting, so they are sent by
        // type.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(t.isNull());
        QVERIFY(!screen->findChild<TutorialOverlay*>());
    }

    void leaving_the_screen_records_nothing() {
        open_tutorial(2);
        router->replace_scene("scenes/staff");
        end_frame();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!game->state().data().settings.tutorial_seen);
        // The existence test comes first: with no file stored_settings() is null, and value()
        // would throw on it.
        QVERIFY(!QFile::exists(settings_file()) ||
                !stored_settings().value("tutorial_seen", false));
    }

    // The overlay sits on the fixture's screen but is handed another game, built without a
    // platform. The flag must land in that game's state, and finish() must still emit once.
    void a_game_without_save_files_still_finishes() {
        dvl::Game plain;
        auto* t = new TutorialOverlay(plain, screen);
        t->open();
        QSignalSpy finished(t, &TutorialOverlay::finished);
        t->finish();
        QCOMPARE(finished.count(), 1);
        QVERIFY(plain.state().data().settings.tutorial_seen);
    }

    void page_texts_are_russian_and_of_their_length() {
        const auto& pages = TutorialOverlay::pages();
        // Both arrays are indexed up to pages.size(), so a page added to the tutorial needs an
        // entry in each.
        const char* icons[] = {"◉", "▤", "➤", "₽", "✦"};
        const char* titles[] = {"Твой магазин", "Полки и товар", "Поставки", "Деньги и день",
                                "Развитие"};
        for (std::size_t i = 0; i < pages.size(); ++i) {
            QCOMPARE(QString(pages[i].icon), QString(icons[i]));
            QCOMPARE(QString(pages[i].title), QString(titles[i]));
            // QString counts UTF-16 units, so a Cyrillic letter is one here, though it takes two
            // bytes in the UTF-8 source text.
            const int body = QString(pages[i].body).size();
            const int tip = QString(pages[i].tip).size();
            QVERIFY2(body >= 100 && body <= 160, pages[i].title);
            QVERIFY2(tip >= 75 && tip <= 105, pages[i].title);
        }
        // The captions named must be the ones on screen.
        QVERIFY(QString(pages[2].body).contains("«Поставки»"));
        QVERIFY(QString(pages[3].body).contains("«Открыть день»"));
        // Ties the tutorial to the navigation bar: renaming this tab fails here until the text of
        // the third page follows.
        QCOMPARE(QString(UiFactory::NAV_ITEMS[1].title), QString("Поставки"));
    }
};

QTEST_MAIN(TutorialTest)
#include "tutorial_test.moc"
