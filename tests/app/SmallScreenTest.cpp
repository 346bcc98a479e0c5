// Start-up on a screen below 1024 x 768.

#include <QFile>

#include "tests/app/ProgramFixture.h"

namespace {

// Start-up at 800 x 600 must show one message, end with exit code 0 and leave neither catalogue
// file nor main window.
TEST_F(ProgramTest, ASmallScreenIsRefusedBeforeTheCatalogueIsOpened) {
    ASSERT_EQ(platform::screenSize(), QSize(800, 600));
    EXPECT_FALSE(startProgram());
    // Stops the test here if no box was shown, since last() below needs one.
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().icon, platform::BoxIcon::Exclamation);
    EXPECT_EQ(boxes.last().title, "Attention");
    EXPECT_EQ(boxes.last().text, "The minimum screen resolution should be 1024 x 768");
    EXPECT_TRUE(ends.ended());
    EXPECT_EQ(ends.exitCode(), 0);
    // A relative name, so it is looked up in the current working directory.
    EXPECT_FALSE(QFile::exists("Lumbrel.SQLite"));
    EXPECT_FALSE(platform::isWindowDefined("Main_Win"));
}

}  // namespace
