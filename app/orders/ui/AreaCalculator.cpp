/*
 * Runs the paint area dialog around one shared state, m_state. Each field and switch writes its
 * value there and calls recompute, which shows the total and enables the main button. Choosing
 * another kind updates the state first, then arrangeForKind shows the fields that kind needs. The
 * constructor creates the widgets before it arranges them, because both arranging and recomputing
 * touch widgets made at different points. showAreaCalculatorDialog opens the dialog, waits for it
 * to finish and hands back the chosen area.
 */
#include "orders/ui/AreaCalculator.h"

#include "orders/ui/DialogParts.h"
#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/DialogFrame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <QCoroSignal>

namespace tinctoria {

namespace {

constexpr int columnWidth = 560;

} // namespace

AreaCalculator::AreaCalculator(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("area-calculator"));
    m_frame = new DialogFrame(this, QStringLiteral("Kalkulator powierzchni malowania"), columnWidth,
                              QStringLiteral("calculator"));
    QWidget* content = m_frame->body();
    QVBoxLayout* column = m_frame->bodyLayout();
    column->setSpacing(10);

    auto* kindLabel = new QLabel(QStringLiteral("Rodzaj elementu"), content);
    kindLabel->setProperty("textRole", QStringLiteral("fieldLabel"));
    m_kind = new QComboBox(content);
    m_kind->setObjectName(QStringLiteral("area-kind"));
    // The key travels as item data, so chooseKind can find the kind without relying on the
    // position in the list.
    for (const PaintAreaKindInfo& info : paintAreaKinds())
        m_kind->addItem(info.label, info.key);
    kindLabel->setBuddy(m_kind);
    m_explanation = new QLabel(content);
    m_explanation->setObjectName(QStringLiteral("area-kind-explanation"));
    m_explanation->setProperty("textRole", QStringLiteral("secondary"));
    m_explanation->setWordWrap(true);
    auto* kindBox = new QVBoxLayout;
    kindBox->setSpacing(4);
    kindBox->addWidget(kindLabel);
    kindBox->addWidget(m_kind);
    kindBox->addWidget(m_explanation);
    column->addLayout(kindBox);

    // These three start without a label because its wording depends on the kind; arrangeForKind
    // fills it in. The fields below have fixed labels and are only shown or hidden.
    m_length = addField(QStringLiteral("area-length"), {}, &AreaCalculatorState::length, content, false);
    m_width = addField(QStringLiteral("area-width"), {}, &AreaCalculatorState::width, content, false);
    m_height = addField(QStringLiteral("area-height"), {}, &AreaCalculatorState::height, content, false);
    m_diameter = addField(QStringLiteral("area-diameter"), QStringLiteral("Średnica mm"),
                          &AreaCalculatorState::diameter, content, false);
    m_thickness = addField(QStringLiteral("area-thickness"), QStringLiteral("Grubość ścianki / materiału mm"),
                           &AreaCalculatorState::thickness, content, false);
    m_depth = addField(QStringLiteral("area-depth"), QStringLiteral("Głębokość profilu mm"),
                       &AreaCalculatorState::depth, content, false);
    for (const Field* field : {&m_length, &m_width, &m_height, &m_diameter, &m_thickness, &m_depth})
        column->addWidget(field->box);

    // Both counts sit in one widget so that they appear and disappear together.
    m_profileCounts = new QWidget(content);
    auto* countsRow = new QHBoxLayout(m_profileCounts);
    countsRow->setContentsMargins(0, 0, 0, 0);
    countsRow->setSpacing(12);
    countsRow->addWidget(addField(QStringLiteral("area-vertical"), QStringLiteral("Profile pionowe"),
                                  &AreaCalculatorState::vertical, m_profileCounts, true)
                             .box);
    countsRow->addWidget(addField(QStringLiteral("area-horizontal"), QStringLiteral("Profile poziome"),
                                  &AreaCalculatorState::horizontal, m_profileCounts, true)
                             .box);
    column->addWidget(m_profileCounts);

    // Groups the switch with its note, so that hiding the box hides both.
    m_insideBox = new QWidget(content);
    auto* insideColumn = new QVBoxLayout(m_insideBox);
    insideColumn->setContentsMargins(0, 0, 0, 0);
    insideColumn->setSpacing(2);
    m_inside = new QCheckBox(QStringLiteral("Malowanie również wewnątrz"), m_insideBox);
    m_inside->setObjectName(QStringLiteral("area-inside"));
    insideColumn->addWidget(m_inside);
    auto* insideNote = new QLabel(QStringLiteral("Wymaga podania rzeczywistej grubości ścianki."), m_insideBox);
    insideNote->setProperty("textRole", QStringLiteral("secondary"));
    insideNote->setWordWrap(true);
    insideColumn->addWidget(insideNote);
    column->addWidget(m_insideBox);
    connect(m_inside, &QCheckBox::toggled, this, [this](bool on) {
        m_state.inside = on;
        recompute();
    });

    // Created without text, as what the switch stands for depends on the kind.
    m_edges = new QCheckBox(content);
    m_edges->setObjectName(QStringLiteral("area-edges"));
    column->addWidget(m_edges);
    connect(m_edges, &QCheckBox::toggled, this, [this](bool on) {
        m_state.edgesOrEnds = on;
        recompute();
    });

    auto* lastRow = new QHBoxLayout;
    lastRow->setSpacing(12);
    lastRow->addWidget(addField(QStringLiteral("area-pieces"), QStringLiteral("Liczba sztuk"),
                                &AreaCalculatorState::pieces, content, true)
                           .box,
                       1, Qt::AlignTop);
    lastRow->addWidget(addField(QStringLiteral("area-correction"), QStringLiteral("Korekta technologiczna"),
                                &AreaCalculatorState::correction, content, false, QStringLiteral("%"),
                                QStringLiteral("Opcjonalny zapas powierzchni"))
                           .box,
                       1, Qt::AlignTop);
    column->addLayout(lastRow);

    auto* result = new QFrame(content);
    result->setObjectName(QStringLiteral("area-result"));
    result->setStyleSheet(
        QStringLiteral("QFrame#area-result { background: rgba(22, 86, 232, 20); border-radius: 8px; }"));
    auto* resultRow = new QHBoxLayout(result);
    resultRow->setContentsMargins(12, 10, 12, 10);
    auto* ruler = new QLabel(result);
    // The device pixel ratio keeps the icon sharp on high-density screens.
    ruler->setPixmap(iconPixmap(QStringLiteral("ruler"), colors::blue, 22, devicePixelRatioF()));
    resultRow->addWidget(ruler);
    m_total = new QLabel(result);
    m_total->setObjectName(QStringLiteral("area-total"));
    m_total->setStyleSheet(QStringLiteral("font-weight: 700;"));
    resultRow->addWidget(m_total, 1);
    column->addWidget(result);
    column->addStretch(1);

    m_frame->addCancel(QStringLiteral("area-cancel"));
    m_use = m_frame->addMainAction(QStringLiteral("area-use"), QStringLiteral("Użyj wyniku"));
    connect(m_use, &QPushButton::clicked, this, [this] {
        const double total = m_state.totalArea();
        // Repeats the condition recompute uses for the button, so a total that is zero, negative
        // or NaN is not accepted here either.
        if (!(total > 0.0))
            return;
        // Stored before accept, because accept emits finished and the waiting coroutine then reads
        // the chosen area.
        m_chosen = total;
        accept();
    });

    // Connected last: the first arrangement needs every field in place.
    connect(m_kind, &QComboBox::currentIndexChanged, this, &AreaCalculator::chooseKind);
    // Called directly because the combo box selected its first entry while it was being filled,
    // before the signal was connected.
    arrangeForKind();
    recompute();
}

// Ties a line edit to one text member of the state through a member pointer, so a single handler
// serves all the number fields. Callers that need to show or hide the field later keep the
// returned parts; the others only place the box.
AreaCalculator::Field AreaCalculator::addField(const QString& objectName, const QString& label,
                                               QString AreaCalculatorState::*text, QWidget* parent, bool wholeNumber,
                                               const QString& unit, const QString& note)
{
    const LabelledField parts = labelledField(objectName, label, parent, unit, note);
    // Set before the connection below. Otherwise the initial text could trigger recompute while
    // the total label and the main button do not exist yet.
    parts.edit->setText(m_state.*text);
    // A hint for on-screen keyboards only; it does not restrict what is typed, so the state
    // receives the raw text.
    parts.edit->setInputMethodHints(wholeNumber ? Qt::ImhDigitsOnly : Qt::ImhFormattedNumbersOnly);
    connect(parts.edit, &QLineEdit::textChanged, this, [this, text](const QString& typed) {
        m_state.*text = typed;
        recompute();
    });
    return Field{parts.box, parts.label, parts.edit};
}

void AreaCalculator::chooseKind(int index)
{
    // An index without a known key, such as -1 for no selection, gives no kind and leaves the
    // state and the fields as they are.
    const std::optional<PaintAreaKind> kind = paintAreaKindFromKey(m_kind->itemData(index).toString());
    if (!kind)
        return;
    // Must come first: both calls below read the new kind from the state.
    m_state.setKind(*kind);
    arrangeForKind();
    recompute();
    // Another kind shows other fields: the dialog takes the height they need rather than scroll a short body.
    if (isVisible())
        m_frame->fit();
}

// Brings the widgets in line with m_state.kind. It computes no area, so its callers follow it with
// recompute.
void AreaCalculator::arrangeForKind()
{
    m_explanation->setText(paintAreaKindInfo(m_state.kind).explanation);
    const AreaCalculatorLayout layout = areaCalculatorLayout(m_state.kind);
    // A label that is present both shows the field and names it; without one the field is hidden
    // and keeps its old wording unseen.
    const auto labelled = [](Field& field, const std::optional<QString>& label) {
        field.box->setVisible(label.has_value());
        if (label) {
            field.label->setText(*label);
            // Assistive technology reads this name, so it has to change along with the visible
            // label.
            field.edit->setAccessibleName(*label);
        }
    };
    labelled(m_length, layout.lengthLabel);
    labelled(m_width, layout.widthLabel);
    labelled(m_height, layout.heightLabel);
    m_diameter.box->setVisible(layout.diameter);
    m_thickness.box->setVisible(layout.thickness);
    m_depth.box->setVisible(layout.depth);
    m_profileCounts->setVisible(layout.profileCounts);
    m_insideBox->setVisible(layout.insideSwitch);
    m_edges->setVisible(layout.edgesSwitchLabel.has_value());
    m_edges->setText(layout.edgesSwitchLabel.value_or(QString()));
    // The state already turned both switches off; the boxes follow without re-entering it.
    const QSignalBlocker blockInside(m_inside);
    // The blockers last until the end of the function, so both setChecked calls run without their
    // toggled handlers writing to the state and recomputing.
    const QSignalBlocker blockEdges(m_edges);
    m_inside->setChecked(m_state.inside);
    m_edges->setChecked(m_state.edgesOrEnds);
}

// The single place where the state becomes visible output. It needs the total label and the
// button, so it cannot run before the constructor has made both.
void AreaCalculator::recompute()
{
    const double total = m_state.totalArea();
    m_total->setText(areaTotalText(total));
    // A NaN total fails this comparison as well and leaves the button disabled.
    m_use->setEnabled(total > 0.0);
}

QCoro::Task<std::optional<double>> showAreaCalculatorDialog(QWidget* context)
{
    // The guarded pointer turns null if the dialog is destroyed during the wait, for instance
    // together with its parent.
    QPointer<AreaCalculator> dialog = new AreaCalculator(context);
    // Returns at once instead of blocking; the coroutine waits for the finished signal below.
    dialog->open();
    auto finished = qCoro(dialog.data(), &QDialog::finished);
    co_await std::move(finished);
    // Deleted here rather than on close: a dialog deleted on close can be gone before this coroutine resumes.
    if (!dialog)
        co_return std::nullopt;
    // Read while the dialog still exists. deleteLater then puts off its destruction until control
    // is back in the event loop, as this code may be resumed from within the dialog's own signal.
    const std::optional<double> chosen = dialog->chosenArea();
    dialog->deleteLater();
    co_return chosen;
}

} // namespace tinctoria
