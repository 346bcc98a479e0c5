// Text measured on a form window: the character unit of the form layout.

#include <QCoreApplication>

#include <gtest/gtest.h>

#include "forms/FormMeasure.h"
#include "platform/Controls.h"
#include "platform/Windows.h"
#include "tests/TestSupport.h"
#include "tests/doubles/MessageRecorder.h"

namespace {

using namespace platform;

// Measures text in pixels on a form window created afresh for each test and recorded against
// message boxes. Half the width of "Uu" must equal the form's character unit, an empty window name
// must fall back to the active window, and an unknown one must give zero and one box.
const QString kWindow = QStringLiteral("Win_Form_Measure");

class MeasureTest : public ::testing::Test {
protected:
    void SetUp() override { createWindow(kWindow, {.caption = "Form", .at = {0, 0, 400, 300}}); }
    void TearDown() override {
        releaseAllWindows();
        // Deferred deletions wait for an event loop, so pending ones are delivered here, before
        // the next test creates a window of the same name.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    MessageRecorder boxes;
};

TEST_F(MeasureTest, CharacterUnitIsHalfOfUuInArial10) {
    // Arial's metrics (Liberation Sans) at 13 pixels, a 10-point font on a
    // 96 dpi screen: "Uu" is 16 or 17 pixels wide.
    EXPECT_EQ(formCharUnit(kWindow), 8);
    const int regular = VORA_FORM_GETWIDTHCHAR(kWindow, "Uu", "Arial", 10);
    // Integer division drops the odd pixel: 16 / 2 and 17 / 2 both give 8.
    EXPECT_EQ(regular / 2, 8);
    EXPECT_GT(VORA_FORM_GETWIDTHCHAR(kWindow, "Uu", "Arial", 20), regular);
    EXPECT_GE(VORA_FORM_GETWIDTHCHAR(kWindow, "Uu", "Arial", 10, true), regular);
    EXPECT_EQ(VORA_FORM_GETWIDTHCHAR(kWindow, "", "Arial", 10), 0);
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(MeasureTest, WindowWhoseEventIsHandledWhenNoneIsNamed) {
    // Must come before the measurement, which passes an empty window name.
    activateMain(kWindow);
    EXPECT_EQ(VORA_FORM_GETWIDTHCHAR("", "Uu", "Arial", 10),
              VORA_FORM_GETWIDTHCHAR(kWindow, "Uu", "Arial", 10));
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(MeasureTest, UnknownWindowMeasuresZeroAfterABox) {
    EXPECT_EQ(formCharUnit("Win_Nowhere"), 0);
    // Asserted, so that last() is not read when no box was recorded.
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().icon, BoxIcon::Information);
    EXPECT_EQ(boxes.last().title, "GetFormHandle");
    EXPECT_EQ(boxes.last().text, "Can't get form handle");
}

}  // namespace
