// The virtual grid: asks only for what it shows, trims trailing blanks,
// alternates row colours, follows the selection and runs its action.

#include <QAbstractItemModel>
#include <QApplication>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/Controls.h"
#include "platform/VirtualGrid.h"
#include "platform/Windows.h"
#include "tests/TestSupport.h"

namespace {

using namespace platform;

// Two clearly different opaque colours, so that a single pixel tells an even row (A) from an odd
// one (B).
const QColor kColourA(147, 220, 255);
const QColor kColourB(198, 236, 255);

// Shows a real grid of 10000 rows whose text callback notes every cell it is asked for. Tests
// clear that record, let the grid paint and then look at what was needed.
class VirtualGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        createWindow("Win_Grid_Music", {.at = {0, 0, 500, 400}});
        defineGrid(
            "Win_Grid_Music", "Table_Grid",
            {.at = {5, 5, 300, 200},
             .headers = {"Code", "Music Title", "Artist"},
             .widths = {120, 200, 150},
             .font = {.name = "Courier New", .size = 10},
             .backColor = QColor(255, 255, 225),
             .evenRowColour = kColourA,
             .oddRowColour = kColourB,
             .toolTip = " use double Click or <Enter> on a table row To UPDATE, <Esc> to Exit",
             .itemCount = 10000,
             .cellText =
                 [this](int row, int column) {
                     // Rows and columns count from 1 here, while the indexes of Qt's model count
                     // from 0.
                     asked.insert({row, column});
                     // The three blanks at the end are there to be trimmed: "r1c2   " must show as
                     // "r1c2".
                     return QString("r%1c%2   ").arg(row).arg(column);
                 },
             .onActivate = [this] { ++activations; }});
        grid = qobject_cast<VirtualGrid*>(findControl("Win_Grid_Music", "Table_Grid"));
        activateMain("Win_Grid_Music");
        // Key presses and focus depend on an active window, so no test starts before it is one.
        ASSERT_TRUE(QTest::qWaitForWindowActive(findWindow("Win_Grid_Music")));
    }

    void TearDown() override {
        releaseAllWindows();
        // Deferred deletions wait for an event loop, and none runs between tests. They are carried
        // out by hand, before the next test builds a window of the same name.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Rows and columns (from 1) that the viewport shows, at least in part.
    int lastVisibleRow() const {
        // Looks at the lowest pixel of the viewport. rowAt() counts from 0, so 9 there means row
        // 10; -1 means that the rows end above that pixel, and then the last row is in view.
        const int row = grid->rowAt(grid->viewport()->height() - 1);
        return row < 0 ? grid->itemCount() : row + 1;
    }
    int lastVisibleColumn() const {
        // The same for the rightmost pixel, where -1 means that the columns end before the edge.
        const int column = grid->columnAt(grid->viewport()->width() - 1);
        return column < 0 ? grid->columnCount() : column + 1;
    }
    // Takes a row from 1 and gives a point in the viewport's coordinates, so the mouse events have
    // to be sent to viewport() and not to the grid.
    QPoint rowCentre(int row) const {
        return grid->visualRect(grid->model()->index(row - 1, 0)).center();
    }

    // A set, since painting may ask for the same cell more than once.
    QSet<QPair<int, int>> asked;
    int activations = 0;
    VirtualGrid* grid = nullptr;
};

TEST_F(VirtualGridTest, AsksOnlyForTheCellsItShows) {
    asked.clear();
    // grab() paints at once, so what is noted after the clear() is what this painting needed.
    grid->grab();
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_TRUE(asked.contains({1, 1}));
    // The first two columns take 120 + 200 = 320 pixels, more than the grid's 300, so the third
    // starts beyond the edge.
    EXPECT_LT(lastVisibleColumn(), 3) << "the third column is out of sight";
    for (const auto& [row, column] : asked) {
        EXPECT_LE(row, lastVisibleRow());
        EXPECT_LE(column, lastVisibleColumn());
    }

    // Index 4999 is row 5000. The check on `first` makes sure that the grid really moved;
    // otherwise the bounds below would say little.
    grid->scrollTo(grid->model()->index(4999, 0));
    asked.clear();
    grid->grab();
    const int first = grid->rowAt(0) + 1;
    ASSERT_GT(first, 4000);
    for (const auto& [row, column] : asked) {
        EXPECT_GE(row, first);
        EXPECT_LE(row, lastVisibleRow());
    }

    // Without clearing, the cells noted before would make the check pass even if the refresh asked
    // for nothing.
    asked.clear();
    refreshControl("Win_Grid_Music", "Table_Grid");
    grid->grab();
    EXPECT_FALSE(asked.isEmpty()) << "a refresh asks again";
}

TEST_F(VirtualGridTest, ShowsTextsWithoutTrailingBlanks) {
    const QAbstractItemModel* model = grid->model();
    EXPECT_EQ(model->data(model->index(0, 1)).toString(), "r1c2");
    EXPECT_EQ(grid->rowTexts(3), QStringList({"r3c1", "r3c2", "r3c3"}));
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "Music Title");
    EXPECT_EQ(grid->columnWidth(1), 200);
    // An index that names no cell gives an empty value, and a row after the last of the 10000
    // gives an empty list.
    EXPECT_FALSE(model->data(QModelIndex()).isValid());
    EXPECT_TRUE(grid->rowTexts(10001).isEmpty());
}

TEST_F(VirtualGridTest, EvenRowsTakeColourAAndOddRowsColourB) {
    const QAbstractItemModel* model = grid->model();
    const QImage shot = grid->viewport()->grab().toImage();
    for (int row = 1; row <= 4; ++row) {
        // Parity goes by the row counted from 1: the model's row 0 is row 1, which is odd and
        // takes colour B.
        const QColor expected = row % 2 == 0 ? kColourA : kColourB;
        const QModelIndex index = model->index(row - 1, 0);
        EXPECT_EQ(model->data(index, Qt::BackgroundRole).value<QBrush>().color(), expected);
    }
    // Right of the short text a cell shows only its background (row 1 holds
    // the current-item mark, so drawing is checked further down).
    for (int row = 2; row <= 5; ++row) {
        const QRect cell = grid->visualRect(model->index(row - 1, 0));
        // Four pixels in from the right edge, the sample stays off the border between two cells.
        EXPECT_EQ(shot.pixelColor(cell.right() - 4, cell.center().y()),
                  row % 2 == 0 ? kColourA : kColourB)
            << "row " << row;
    }
}

// Value is the selected row counted from 1, or 0 for none. Mouse, keyboard and property all change
// the same selection, and a new ItemCount drops it.
TEST_F(VirtualGridTest, ValueFollowsTheSelection) {
    EXPECT_EQ(getProperty("Win_Grid_Music", "Table_Grid", "Value"), 0);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rowCentre(3));
    EXPECT_EQ(getProperty("Win_Grid_Music", "Table_Grid", "Value"), 3);
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(grid->value(), 4);
    setProperty("Win_Grid_Music", "Table_Grid", "Value", 1);
    EXPECT_EQ(grid->value(), 1);
    // Row 1 also exists among the 50 rows, so the 0 shows that the choice is dropped by the new
    // count and not just because its row is gone.
    setProperty("Win_Grid_Music", "Table_Grid", "ItemCount", 50);
    EXPECT_EQ(grid->value(), 0) << "new rows, no choice";
    deleteAllItems("Win_Grid_Music", "Table_Grid");
    EXPECT_EQ(getProperty("Win_Grid_Music", "Table_Grid", "ItemCount"), 0);
    asked.clear();
    grid->grab();
    EXPECT_TRUE(asked.isEmpty()) << "no rows, nothing asked";
}

TEST_F(VirtualGridTest, EnterAndDoubleClickOnARowRunTheAction) {
    // Focus alone selects no row, so the Enter that follows must not run the action.
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(activations, 0) << "no row selected";
    setProperty("Win_Grid_Music", "Table_Grid", "Value", 2);
    QTest::keyClick(grid, Qt::Key_Return);
    // Qt tells the keypad's Enter (Key_Enter) from the main one (Key_Return); both must run the
    // action, which makes two.
    QTest::keyClick(grid, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(activations, 2);
    // The window system's order: press, release, press, double-click, release.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rowCentre(4));
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, rowCentre(4));
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, rowCentre(4));
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, rowCentre(4));
    // From 2 to 3: the single click and the extra press and release add nothing, just the
    // double-click does.
    EXPECT_EQ(activations, 3);
    EXPECT_EQ(grid->value(), 4);
}

}  // namespace
