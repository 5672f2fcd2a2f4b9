// The screen grid's arithmetic: which picture pixel a point of the area is
// over, at whole and fractional scales and with the area at whole and
// fractional screen pixels in its window; and the factor a window takes.

#include "ui/screengrid.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    qreal ratio;    // the desktop's scale
    QPointF offset; // the area's place in its window, in screen pixels
    int scale;      // screen pixels for each picture pixel
    QPointF at;     // a point of the area, in units
    QPoint pixel;   // the picture pixel under it
};

// The area's first whole screen pixel starts the picture; a point on the
// part of a screen pixel before it belongs to no picture pixel (-1).
const Case kCases[] = {
    {1, {0, 58}, 1, {200.5, 100.2}, {200, 100}},
    {2, {0, 116}, 2, {10.25, 3}, {10, 3}},
    {2, {0, 116}, 1, {10.25, 3}, {20, 6}},
    {1.5, {0, 87}, 1, {0.7, 0}, {1, 0}},
    {1.5, {0, 88.5}, 1, {0, 0.4}, {0, 0}},
    {1.5, {0, 88.5}, 1, {0, 0.3}, {0, -1}},
    {1.5, {0, 88.5}, 1, {577.2, 366.6}, {865, 549}},
    {1.25, {0, 72.5}, 1, {692.7, 439.9}, {865, 549}},
    {2.5, {0, 145}, 2, {1, 1}, {1, 1}},
    {2.5, {0, 145}, 2, {0.79, 0.79}, {0, 0}},
    {3, {0, 174}, 2, {1, 1}, {1, 1}},
    {3, {0, 174}, 2, {0.66, 0.66}, {0, 0}},
};

TEST(ScreenGrid, PictureAtIsThePixelUnderThePoint) {
    for (const Case& c : kCases) {
        const ui::ScreenGrid grid(c.ratio, c.offset, c.scale);
        EXPECT_EQ(grid.PictureAt(c.at), c.pixel)
            << "scale " << c.ratio << " at " << c.scale << ", offset " << c.offset.y() << ", point "
            << c.at.x() << "," << c.at.y();
    }
}

// Every picture pixel's corner lies on it, and the point just before it on
// the pixel before.
TEST(ScreenGrid, EachPixelStartsWhereAreaAtSays) {
    for (const Case& c : kCases) {
        const ui::ScreenGrid grid(c.ratio, c.offset, c.scale);
        for (int p = 0; p < 40; ++p) {
            const QPointF corner = grid.AreaAt({p, p});
            EXPECT_EQ(grid.PictureAt(corner), QPoint(p, p))
                << c.ratio << " " << c.scale << " " << p;
            EXPECT_EQ(grid.PictureAt(corner - QPointF(1e-3, 1e-3)), QPoint(p - 1, p - 1))
                << c.ratio << " " << c.scale << " " << p;
        }
    }
}

TEST(ScreenGrid, WholeFactorIsNotAboveTheScale) {
    const std::pair<qreal, int> cases[] = {{1, 1},   {1.25, 1}, {1.5, 1}, {1.75, 1},      {2, 2},
                                           {2.5, 2}, {3, 3},    {0.5, 1}, {2.0 - 1e-9, 2}};
    for (const auto& [ratio, factor] : cases)
        EXPECT_EQ(ui::WholeFactorBelow(ratio), factor) << ratio;
}

// The largest factor from the one asked for down to 1 with which the
// window, the area showing the whole picture, fits; the room in screen
// pixels, the window's other parts in units.
TEST(ScreenGrid, FittingFactorIsTheLargestThatFits) {
    struct Fit {
        int from;
        qreal ratio;
        QSize room;
        int factor;
    };
    const QSize picture(866, 550), others(2, 90);
    const Fit cases[] = {{2, 2, {2560, 1600}, 2}, {2, 2, {1920, 1080}, 1}, {3, 3, {3840, 2160}, 3},
                         {3, 3, {2560, 1600}, 2}, {3, 3, {1366, 768}, 1},  {1, 1.5, {800, 600}, 1}};
    for (const Fit& f : cases)
        EXPECT_EQ(ui::FittingFactor(f.from, f.ratio, {0, 58 * f.ratio}, picture, others,
                                    QRect(QPoint(0, 0), f.room / f.ratio)),
                  f.factor)
            << f.from << " at " << f.ratio << " in " << f.room.width() << "x" << f.room.height();
}

} // namespace
