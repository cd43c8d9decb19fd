/*
 * Draws a GradientText into an image and compares red with blue in its leftmost and rightmost
 * fifths.
 */
#include "varnel/widget/cv/gradient_text.h"

#include "tests/support/ui_probe.h"

namespace {

class GradientTextTest : public UiTest {};

// Red at the text's left edge turning blue at its right: ink on the left is reddish, on the right bluish.
TEST_F(GradientTextTest, GradientSpansTheText)
{
    // The gradient runs from 0 to 1 across the text's width. Taken as pixels, everything past x =
    // 1 would be blue and the left side would fail.
    QLinearGradient gradient(QPointF(0, 0), QPointF(1, 0));
    gradient.setColorAt(0, Qt::red);
    gradient.setColorAt(1, Qt::blue);
    GradientText text("Welcome!", TextStyle::of(40, Qt::black, QFont::Bold), gradient, window.get());
    text.resize(text.sizeHint());
    text.show();
    const QImage image = text.grab().toImage();
    auto ink = [&](int fromX, int toX) {
        long red = 0;
        long blue = 0;
        for (int x = fromX; x < toX; ++x) {
            for (int y = 0; y < image.height(); ++y) {
                const QColor c = image.pixelColor(x, y);
                // Only ink is summed: pure red or blue adds up to 255, while white gives 765 and
                // is left out.
                if (c.red() + c.green() + c.blue() < 600) {
                    red += c.red();
                    blue += c.blue();
                }
            }
        }
        return std::pair{red, blue};
    };
    const int fifth = image.width() / 5;
    const auto [leftRed, leftBlue] = ink(0, fifth);
    const auto [rightRed, rightBlue] = ink(image.width() - fifth, image.width());
    EXPECT_GT(leftRed, leftBlue);
    EXPECT_GT(rightBlue, rightRed);
}

} // namespace
