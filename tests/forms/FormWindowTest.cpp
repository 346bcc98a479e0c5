// The record form window on a 1024 x 768 desktop: the catalogue's Artist
// Insert form opened modally over a main window and worked from inside its
// event loop, and the ways it closes.

#include <QAbstractButton>
#include <QCoreApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

#include <gtest/gtest.h>

#include "app/Catalogue.h"
#include "forms/FormWindow.h"
#include "framework/Registry.h"
#include "framework/Vora.h"
#include "framework/VoraField.h"
#include "framework/VoraTable.h"
#include "platform/Controls.h"
#include "platform/Windows.h"
#include "platform/WindowGuard.h"
#include "tests/TempWorkingFolder.h"
#include "tests/TestSupport.h"
#include "tests/doubles/MessageRecorder.h"

namespace {

using namespace platform;

// The name the form window of table Artist gets; the first test checks it against what the form
// stores in the table.
const QString kWin = QStringLiteral("Win_Form_Artist");

// Each test works on a database opened in its own temporary folder. VORA_FORM blocks until the
// form closes, so whatever a test does to an open form has to be queued before that call.
class FormWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        server = MYDATABASE();
        ASSERT_NE(server, nullptr);
        artist = server->Get_oTable(QStringLiteral("Artist"));
        ASSERT_NE(artist, nullptr);
        ASSERT_TRUE(DB_OPERATION("Start", artist));
        // The main window must stand and be active before a test opens the form over it.
        createWindow("Main_Win", {.kind = WindowKind::Main,
                                  .caption = "Lumbrel 1.0",
                                  .at = {.width = 1024, .height = 718}});
        activateMain("Main_Win");
        // An on-init hook given by name, which registers a clean-up hook
        // while the form is open.
        NamedInitHooks::add("FormWindowTest_OnInit", [this](VORA_Field* field) {
            ++onInitRuns;
            // Looked up while the hook runs, so it shows that the window exists before the fields
            // are initialised.
            onInitSawWindow = isWindowDefined(artist->_Form_Window);
            EXPECT_EQ(field->_cName_, "Artist_Name");
            // The hooks in _Cargo_ run when the form closes. The count tells a missed clean-up (0)
            // from a repeated one (2).
            artist->_Cargo_.append([this] { ++cleanUps; });
        });
        artist->Field("Artist_Name")->_bOninit_ = HookOrName<InitHook>("FormWindowTest_OnInit");
    }
    void TearDown() override {
        releaseAllWindows();
        // No event loop runs between tests, so objects waiting for deleteLater are destroyed here,
        // while the fixture's members still live.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Opens the Insert form, runs the check inside it, and closes the form
    // when the check left it open.
    Value inForm(const std::function<void()>& check) {
        bool ran = false;
        // A zero timer fires only when an event loop runs, here the form's own, so the check finds
        // the window built. The lambda holds references to locals, which stay valid because
        // VORA_FORM does not return before the form closes.
        QTimer::singleShot(0, [&] {
            ran = true;
            check();
            // A failed ASSERT in the check returns only from the check. The form would then stay
            // open and the test would hang, so it is closed here.
            if (isWindowDefined(kWin)) {
                releaseWindow(kWin);
            }
        });
        const Value result = VORA_FORM(artist, "Insert");
        EXPECT_TRUE(ran);
        EXPECT_FALSE(isWindowDefined(kWin));
        // However the form was closed, the table must hold no window names and no hooks
        // afterwards, or the next opening would start with stale ones.
        EXPECT_TRUE(artist->_Form_Window.isEmpty());
        EXPECT_TRUE(artist->_Form_SplitChild.isEmpty());
        EXPECT_TRUE(artist->_Cargo_.isEmpty());
        return result;
    }

    // Members are destroyed in reverse order, so the folder outlives the recorders. These are in
    // place before SetUp opens the database, so a message box is recorded there too.
    TempWorkingFolder dir;
    MessageRecorder boxes;
    ProgramEndRecorder ends;
    VORA* server = nullptr;
    VORA_Table* artist = nullptr;
    int onInitRuns = 0;
    bool onInitSawWindow = false;
    int cleanUps = 0;
};

TEST_F(FormWindowTest, InsertFormIsBuilt) {
    inForm([&] {
        EXPECT_EQ(artist->_Form_Window, kWin);
        EXPECT_EQ(artist->_Form_SplitChild, "Win_Form_SplitChild_Artist");
        QWidget* window = findWindow(kWin);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->windowTitle(), artist->_cDescription_);
        // Below 1024 x 768 the form still gets the smallest size.
        EXPECT_EQ(window->size(), QSize(974, 718));
        // Equal limits mean that the user cannot resize the form.
        EXPECT_EQ(window->minimumSize(), window->maximumSize());
        EXPECT_EQ(getProperty(artist->_Form_SplitChild, "Form_Label_Child", "Caption"),
                  Value(artist->_cDescription_ + " - Insert"));
        for (const char* button : {"Btn_Save", "Btn_Cancel"}) {
            EXPECT_NE(findControl(kWin, button), nullptr) << button;
        }
        const QString page = tabPage(kWin, "Win_Tab", 1);
        EXPECT_NE(findControl(page, "Artist_Name"), nullptr);
        EXPECT_EQ(onInitRuns, 1);
        EXPECT_TRUE(onInitSawWindow);
        // SetUp stored only a name; with the form open the field holds a hook that can be called.
        EXPECT_TRUE(artist->Field("Artist_Name")->_bOninit_.isCallable());
        EXPECT_EQ(cleanUps, 0);
    });
    // The count was still 0 inside the form, so it was the release by inForm that ran the
    // clean-up.
    EXPECT_EQ(cleanUps, 1);
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(FormWindowTest, SizeIsCutToTheDesktop) {
    // The form is opened directly because inForm passes no size. The 3000 x 2000 asked for is cut
    // to 974 x 718, 50 less than the desktop each way.
    QTimer::singleShot(0, [&] {
        QWidget* window = findWindow(kWin);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->size(), QSize(974, 718));
        releaseWindow(kWin);
    });
    VORA_FORM(artist, "Insert", 3000, 2000);
    EXPECT_EQ(cleanUps, 1);
}

TEST_F(FormWindowTest, CancelClosesAndCleansUpOnce) {
    const Value result = inForm([&] {
        auto* cancel = qobject_cast<QAbstractButton*>(findControl(kWin, "Btn_Cancel"));
        ASSERT_NE(cancel, nullptr);
        // The click is handled before it returns, so the window is gone and the hook has run by
        // the next line. inForm then has nothing to release.
        cancel->click();
        EXPECT_FALSE(isWindowDefined(kWin));
        EXPECT_EQ(cleanUps, 1);
    });
    // A cancelled form gives an empty text, not the null value that the deletion test gets from
    // its action.
    EXPECT_EQ(result, Value(QString()));
    EXPECT_EQ(cleanUps, 1);
}

TEST_F(FormWindowTest, EscapeClosesAndCleansUpOnce) {
    const Value result = inForm([&] {
        QWidget* window = findWindow(kWin);
        ASSERT_NE(window, nullptr);
        window->activateWindow();
        // Keyboard focus needs an active window, and activation may arrive late, so the key waits
        // for it. It goes to the focused control as a real key press would, or to the window when
        // no control has the focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window->focusWidget() ? window->focusWidget() : window, Qt::Key_Escape);
        EXPECT_FALSE(isWindowDefined(kWin));
    });
    EXPECT_EQ(result, Value(QString()));
    EXPECT_EQ(cleanUps, 1);
}

TEST_F(FormWindowTest, CloseRequestClosesAndCleansUpOnce) {
    const Value result = inForm([&] {
        QWidget* window = findWindow(kWin);
        ASSERT_NE(window, nullptr);
        // Takes the same way as the close button of the title bar.
        window->close();
        EXPECT_FALSE(isWindowDefined(kWin));
    });
    EXPECT_EQ(result, Value(QString()));
    EXPECT_EQ(cleanUps, 1);
}

TEST_F(FormWindowTest, DeleteFormHasNoToolBarAndStartsTheDeletion) {
    // Starts as true so that the test fails if the action never runs.
    bool sawToolBar = true;
    int deletions = 0;
    // No timer is needed, since the form calls this action itself without a button being pressed.
    // The action closes the form, and its null value becomes the result of VORA_FORM.
    FormActions actions{.deleteRecord = [&](VORA_Table* t, const QString& operation) {
        ++deletions;
        EXPECT_EQ(operation, "Delete");
        sawToolBar = findControl(kWin, "Btn_Save") || findControl(kWin, "Menu_ToolBar");
        FORM_DESTROY(t);
        return Value();
    }};
    // The table is given by name here, in lower case. The clean-up count of 1 shows that it is the
    // same table the fixture prepared.
    const Value result =
        VORA_FORM("artist", "Delete", std::nullopt, std::nullopt, QString(), actions);
    EXPECT_TRUE(result.isNull());
    EXPECT_EQ(deletions, 1);
    EXPECT_FALSE(sawToolBar);
    EXPECT_FALSE(isWindowDefined(kWin));
    EXPECT_EQ(cleanUps, 1);
}

TEST_F(FormWindowTest, SaveActionIsTheCallers) {
    int saves = 0;
    FormActions actions{.save = [&](VORA_Table* t, const QString& operation) {
        ++saves;
        FORM_DESTROY(t);
        return Value(operation);
    }};
    // If the button is missing, the release still ends the modal loop. After a save it follows a
    // form already destroyed, and the clean-up must still have run only once.
    QTimer::singleShot(0, [] {
        if (auto* save = qobject_cast<QAbstractButton*>(findControl(kWin, "Btn_Save"))) {
            save->click();
        }
        releaseWindow(kWin);
    });
    // The action returns the operation it was handed, so "Insert" shows both that it got the right
    // one and that its value is passed on.
    EXPECT_EQ(VORA_FORM(artist, "Insert", std::nullopt, std::nullopt, QString(), actions),
              Value("Insert"));
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(cleanUps, 1);
}

}  // namespace
