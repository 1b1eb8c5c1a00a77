// The word-wrapped label that remembers its measured heights: after each change of what a measure depends on it
// answers what a plain wrapped QLabel in the same state answers, never a height remembered from before.

#include "shell/ui/WrappingLabel.h"

#include "support/TestSupport.h"

#include <QFont>
#include <QLabel>

#include <functional>

namespace tinctoria::test {
namespace {

// Long enough for at least three lines at 100 pixels, short enough for a single one at 2000.
const QString longText =
    QStringLiteral("Zaślepki i taśmy do maskowania, zawieszki lakiernicze oraz papiery ścierne dla całej hali.");

TEST(TestWrappingLabel, EveryChangeOfTheMeasuresInputsGivesThePlainLabelsHeight)
{
    struct Case {
        const char* name;
        // Takes a plain QLabel, whose setters are not virtual, so the remembering label gets no
        // chance to notice a change by redefining them.
        std::function<void(QLabel&)> change;
    };
    const Case cases[] = {
        {"shorter text", [](QLabel& label) { label.setText(QStringLiteral("Farby")); }},
        {"longer text", [](QLabel& label) { label.setText(longText + QLatin1Char(' ') + longText); }},
        {"larger font",
         [](QLabel& label) {
             QFont font = label.font();
             font.setPixelSize(28);
             label.setFont(font);
         }},
        {"style sheet font", [](QLabel& label) { label.setStyleSheet(QStringLiteral("font-size: 30px;")); }},
        {"margins", [](QLabel& label) { label.setContentsMargins(40, 6, 40, 6); }},
        {"margin", [](QLabel& label) { label.setMargin(20); }},
        {"indent", [](QLabel& label) { label.setIndent(60); }},
        {"minimum width", [](QLabel& label) { label.setMinimumWidth(260); }},
        {"wrapping off", [](QLabel& label) { label.setWordWrap(false); }},
    };
    // The second 120 repeats a width already measured, with another one in between.
    const int widths[] = {120, 200, 120};
    for (const Case& row : cases) {
        // New labels for each case, so that the changes do not add up.
        QWidget host;
        auto* remembering = new WrappingLabel(longText, &host);
        auto* plain = new QLabel(longText, &host);
        plain->setWordWrap(true);
        // Fills the memory with heights of the old state; without this round the later one could
        // not catch a stale answer.
        for (const int width : widths)
            ASSERT_EQ(remembering->heightForWidth(width), plain->heightForWidth(width)) << row.name;

        row.change(*remembering);
        row.change(*plain);
        // The labels are never shown, so the style sheet's font has to be applied by hand before
        // measuring.
        remembering->ensurePolished();
        plain->ensurePolished();
        for (const int width : widths) {
            EXPECT_EQ(remembering->heightForWidth(width), plain->heightForWidth(width)) << row.name << " at " << width;
        }
    }
}

TEST(TestWrappingLabel, ANarrowerWidthTakesMoreLines)
{
    QWidget host;
    auto* label = new WrappingLabel(longText, &host);
    const int lineHeight = label->fontMetrics().height();
    EXPECT_GE(label->heightForWidth(100), 3 * lineHeight);
    EXPECT_LT(label->heightForWidth(2000), 2 * lineHeight);
    // Repeats the first width after a wide one: the answer must be neither the wide label's height
    // nor depend on which width was asked last.
    EXPECT_GE(label->heightForWidth(100), 3 * lineHeight);
}

} // namespace
} // namespace tinctoria::test
