#pragma once

// The catalogue worked by hand through its windows on a 1024 x 768 desktop,
// on the engine named by the test's parameter ("SQLite": a file in a fresh
// working folder; "MariaDB": a database of its own on the test's private
// server): browses opened as from the main window, record forms opened from
// their toolbars, controls read and set by name, buttons clicked, boxes and
// dialogs answered from a script.

#include <QAbstractButton>
#include <QCoreApplication>
#include <QTest>
#include <QWidget>

#include <functional>

#include <gtest/gtest.h>

#include "app/Catalogue.h"
#include "app/FormCallbacks.h"
#include "browse/BrowseWindow.h"
#include "framework/Vora.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Windows.h"
#include "platform/WindowGuard.h"
#include "tests/CatalogueOnEngine.h"
#include "tests/TempWorkingFolder.h"
#include "tests/TestSupport.h"
#include "tests/WindowSteps.h"
#include "tests/doubles/DialogRecorder.h"
#include "tests/doubles/MessageRecorder.h"

inline QString gridOf(const QString& table) {
    return "Win_Grid_" + table;
}
inline QString formOf(const QString& table) {
    return "Win_Form_" + table;
}

class CatalogueWindowsTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(engine.choose(mariaDb(), "catalogue"));
        database = engine.database;
        server = MYDATABASE();
        ASSERT_NE(server, nullptr);
        bindFormCallbacks(server);
        platform::createWindow("Main_Win", {.kind = platform::WindowKind::Main,
                                            .caption = "Lumbrel 1.0",
                                            .at = {.width = 1024, .height = 718}});
        platform::activateMain("Main_Win");
    }
    void TearDown() override {
        windows.finish();
        platform::releaseAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    bool mariaDb() const { return QLatin1String(GetParam()) == QLatin1String("MariaDB"); }
    VORA_Table* table(const QString& name) const { return server->Get_oTable(name); }

    // Opens the table's browse from the main window, runs the steps inside
    // it and closes it.
    void inBrowse(const QString& name, const QString& orderField,
                  const std::function<void()>& steps) {
        VORA_Table* t = table(name);
        bool ran = false;
        windows.whenShown(gridOf(name), [&] {
            ran = true;
            steps();
            if (!t->_Grid_Window.isEmpty()) {
                GRID_DESTROY(t);
            }
        });
        EVAL_MYWINPROCESS([&] { VORA_GRID(t, {.orderField = orderField, .colourScheme = 1}); });
        EXPECT_TRUE(ran);
    }

    // Clicks a button (or a clickable picture) of a window; when it opens a
    // modal window, the call returns after that window has closed.
    static void click(const QString& window, const QString& control) {
        QWidget* w = platform::findControl(window, control);
        ASSERT_NE(w, nullptr) << control.toStdString();
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            button->click();
        } else {
            QTest::mouseClick(w, Qt::LeftButton);
        }
    }
    static Value value(const QString& window, const QString& control) {
        return platform::getProperty(window, control, "Value");
    }
    static void set(const QString& window, const QString& control, const Value& v) {
        ASSERT_TRUE(platform::setProperty(window, control, "Value", v)) << control.toStdString();
    }
    static QStringList gridRow(const QString& window, int row) {
        const Value cells = platform::getProperty(window, "Table_Grid", "Item", row);
        QStringList texts;
        for (const Value& cell : cells.toList()) {
            texts.append(cell.toText().trimmed());
        }
        return texts;
    }
    static int gridRows(const QString& window) {
        return int(platform::getProperty(window, "Table_Grid", "ItemCount").toInt());
    }

    // Opens a form from the browse's toolbar, runs the steps in it; returns
    // when the form has closed.
    void onForm(const QString& name, const QString& button, const std::function<void()>& steps) {
        windows.whenShown(formOf(name), steps);
        click(gridOf(name), button);
        EXPECT_FALSE(platform::isWindowDefined(formOf(name))) << "the form stayed open";
    }

    void exec(const QString& statement) { execOrFail(server, statement, boxTexts().join("\n")); }
    QStringList boxTexts() const {
        QStringList texts;
        for (const auto& entry : boxes.entries()) {
            texts.append(entry.title + ": " + entry.text);
        }
        return texts;
    }

    CatalogueEngine engine;
    TempWorkingFolder dir;
    platform::MessageRecorder boxes;
    platform::ProgramEndRecorder ends;
    platform::DialogRecorder dialogs;
    VORA* server = nullptr;
    QString database;  // on MariaDB
    WindowSteps windows;
};

// Runs a test suite of this fixture on both engines.
#define CATALOGUE_ON_BOTH_ENGINES(Suite)                                                  \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite, ::testing::Values("SQLite", "MariaDB"),     \
                             [](const ::testing::TestParamInfo<const char*>& param) {    \
                                 return std::string(param.param);                        \
                             })
