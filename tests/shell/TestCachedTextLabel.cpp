// The label that keeps its laid-out text: in every state a card may put it in it measures and draws exactly what a
// plain-text QLabel in the same state measures and draws, also after its text, font or width changed.

#include "shell/ui/CachedTextLabel.h"

#include "support/TestSupport.h"

#include <QImage>
#include <QPixmap>

#include <functional>

namespace tinctoria::test {
namespace {

// Both labels start from this text in each test, and the states that need a long line join it to
// itself. The bullet and the Polish letters keep the comparison from covering plain ASCII alone.
const QString description = QStringLiteral("Tiger Drylac 49/71230 • Gładka matowa, partia z dostawy 12/2026");

struct LabelState {
    const char* name;
    std::function<void(QLabel&)> apply;
};

// Each state is applied through QLabel&, once to either label. QLabel's setters are not virtual,
// so these calls run QLabel's own code even on the caching label, which has to notice the new
// state by itself. A state with an empty function leaves the labels as constructed.
const LabelState labelStates[] = {
    {"one line", [](QLabel&) {}},
    {"cut at the right", [](QLabel& label) { label.setText(description + QLatin1Char(' ') + description); }},
    {"right aligned", [](QLabel& label) { label.setAlignment(Qt::AlignRight | Qt::AlignVCenter); }},
    {"centred", [](QLabel& label) { label.setAlignment(Qt::AlignCenter); }},
    {"top and bottom",
     [](QLabel& label) {
         label.setText(QStringLiteral("Pierwsza linia\nDruga linia"));
         label.setAlignment(Qt::AlignLeft | Qt::AlignBottom);
     }},
    {"word wrap", [](QLabel& label) { label.setWordWrap(true); }},
    {"word wrap, top",
     [](QLabel& label) {
         label.setWordWrap(true);
         label.setAlignment(Qt::AlignLeft | Qt::AlignTop);
     }},
    {"margins",
     [](QLabel& label) {
         label.setMargin(5);
         label.setContentsMargins(7, 2, 3, 4);
     }},
    {"style sheet", [](QLabel& label) { label.setStyleSheet(QStringLiteral("font-size: 17px; color: #B32045;")); }},
    {"bold font",
     [](QLabel& label) {
         QFont font = label.font();
         font.setBold(true);
         font.setPixelSize(19);
         label.setFont(font);
     }},
    {"minimum width, wrapped",
     [](QLabel& label) {
         label.setWordWrap(true);
         label.setMinimumWidth(240);
     }},
    // Handed to QLabel whole.
    {"indent", [](QLabel& label) { label.setIndent(12); }},
    {"tab", [](QLabel& label) { label.setText(QStringLiteral("Stan\t12,5 kg")); }},
    {"disabled", [](QLabel& label) { label.setEnabled(false); }},
};

// Bringing both pictures to one pixel format leaves size and pixels as what the QImage comparison
// can differ in.
QImage drawn(QWidget& widget) { return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32); }

// The plain label is the reference and the name goes into the failure text. The call leaves both
// labels at the given size, so a later call on the same pair starts from there.
void expectSameAsQLabel(QLabel& kept, QLabel& plain, const char* name, const QSize& size)
{
    // Polishing applies style sheet and font at once. Without it the size hints could still be
    // those of the unstyled label, as neither widget has been shown.
    kept.ensurePolished();
    plain.ensurePolished();
    EXPECT_EQ(kept.sizeHint(), plain.sizeHint()) << name;
    EXPECT_EQ(kept.minimumSizeHint(), plain.minimumSizeHint()) << name;
    // The widths follow one another on the same label, so a height kept for one width and returned
    // for the next would show.
    for (const int width : {90, 180, 330, 700})
        EXPECT_EQ(kept.heightForWidth(width), plain.heightForWidth(width)) << name << " at " << width;
    kept.resize(size);
    plain.resize(size);
    EXPECT_EQ(drawn(kept), drawn(plain)) << name << " drawn at " << size.width() << "×" << size.height();
}

TEST(TestCachedTextLabel, MeasuresAndDrawsWhatAPlainLabelDoes)
{
    for (const LabelState& setup : labelStates) {
        CachedTextLabel kept(description);
        QLabel plain(description);
        // QLabel guesses the format by default and could take a text for rich text, so the
        // reference is fixed to plain text.
        plain.setTextFormat(Qt::PlainText);
        setup.apply(kept);
        setup.apply(plain);
        // The same pair goes through the three sizes, so the second and third drawing come after a
        // layout made for another width. The last one, 60 by 14, is much too narrow for the text.
        for (const QSize size : {QSize(330, 40), QSize(150, 90), QSize(60, 14)})
            expectSameAsQLabel(kept, plain, setup.name, size);
    }
}

TEST(TestCachedTextLabel, AChangedTextFontOrWidthIsMeasuredAgain)
{
    const LabelState changes[] = {
        {"shorter text", [](QLabel& label) { label.setText(QStringLiteral("RAL 9005")); }},
        {"longer text", [](QLabel& label) { label.setText(description + QLatin1Char(' ') + description); }},
        {"larger font",
         [](QLabel& label) {
             QFont font = label.font();
             font.setPixelSize(26);
             label.setFont(font);
         }},
        {"wrapping on", [](QLabel& label) { label.setWordWrap(true); }},
        {"aligned right", [](QLabel& label) { label.setAlignment(Qt::AlignRight | Qt::AlignVCenter); }},
        {"emptied", [](QLabel& label) { label.clear(); }},
    };
    for (const LabelState& change : changes) {
        CachedTextLabel kept(description);
        QLabel plain(description);
        plain.setTextFormat(Qt::PlainText);
        // Measured and drawn once before the change, so anything kept from then would show.
        expectSameAsQLabel(kept, plain, change.name, QSize(200, 60));
        change.apply(kept);
        change.apply(plain);
        // The size is first the one used before the change, so a difference comes from the change
        // itself. The next call then adds a new width and height on top of it.
        expectSameAsQLabel(kept, plain, change.name, QSize(200, 60));
        expectSameAsQLabel(kept, plain, change.name, QSize(120, 80));
    }
}

} // namespace
} // namespace tinctoria::test
