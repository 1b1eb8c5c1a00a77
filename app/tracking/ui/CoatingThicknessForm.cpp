/*
 * Builds the dialog for one measurement, gathers what was typed and hands the result to the store.
 * The widgets hold the input until save() or a recheck: fields() copies them into plain texts,
 * checkCoatingThicknessFields judges those, and buildCoatingMeasurement turns them into the record
 * to append. m_rows is the one list of reading rows, and its order gives the object names, the
 * points sent and the place of each row's errors. Whatever changes m_rows or m_saving has to call
 * render() afterwards, which renumbers the rows and sets what is enabled.
 */
#include "tracking/ui/CoatingThicknessForm.h"

#include "base/Clock.h"
#include "base/Ids.h"
#include "base/StartDetached.h"
#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/DialogFrame.h"
#include "shell/ui/DialogSave.h"
#include "store/AppStore.h"
#include "tracking/ui/CountedTextField.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

QLabel* measurementCaption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setProperty("textRole", QStringLiteral("fieldLabel"));
    label->setWordWrap(true);
    return label;
}

// Starts hidden, so it takes no room in the layout until showMeasurementError has something to
// say.
QLabel* measurementErrorLine(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setProperty("textRole", QStringLiteral("error"));
    label->setWordWrap(true);
    label->hide();
    return label;
}

// Visibility follows whether there is an error, and no error also clears the old text, so nothing
// stale remains in a hidden line.
void showMeasurementError(QLabel* line, const std::optional<QString>& error)
{
    line->setText(error.value_or(QString()));
    line->setVisible(error.has_value());
}

// A reading field with its unit after it, and its error line under both.
QWidget* measurementMicronsField(const QString& label, const QString& objectName, QLineEdit*& edit, QLabel*& error,
                                 QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(measurementCaption(label, box));
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    // edit and error are references to the caller's pointers, filled in here, so they may be
    // uninitialised when passed but are usable once this returns.
    edit = new QLineEdit(box);
    edit->setObjectName(objectName);
    edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    row->addWidget(edit, 1);
    row->addWidget(new QLabel(QStringLiteral("µm"), box));
    column->addLayout(row);
    error = measurementErrorLine(box);
    // The rows pass no name, so their error line has only the suffix until render() names it by
    // index.
    error->setObjectName(objectName + QStringLiteral("-error"));
    column->addWidget(error);
    return box;
}

} // namespace

// The widgets are made from top to bottom in the order they appear. The starting rows need
// m_points to exist, and render() comes last because it touches every field and button.
CoatingThicknessForm::CoatingThicknessForm(AppStore& store, Order order, QWidget* parent)
    : QDialog(parent)
    , m_store(store)
    , m_order(std::move(order))
    , m_id(generateUuid())
    , m_measuredAt(Clock::nowLocal())
{
    setObjectName(QStringLiteral("coating-thickness-form"));
    // Blocks the window this form belongs to, not the rest of the application.
    setWindowModality(Qt::WindowModal);
    m_frame = new DialogFrame(this, QStringLiteral("Nowy pomiar powłoki"), 650);
    QWidget* body = m_frame->body();
    QVBoxLayout* column = m_frame->bodyLayout();

    auto* number = new QLabel(m_order.number, body);
    number->setStyleSheet(QStringLiteral("font-weight: 700;"));
    column->addWidget(number);
    auto* hint = new QLabel(QStringLiteral("Wpisz ręczne odczyty w mikrometrach (µm)."), body);
    hint->setWordWrap(true);
    column->addWidget(hint);
    m_inspector = new CountedTextField(QStringLiteral("measurement-inspector"),
                                       QStringLiteral("Osoba wykonująca pomiar"), maxMeasurementShortText, 1, body);
    // Only a suggestion: the name can be typed over, and fields() reads whatever stands there at
    // saving.
    m_inspector->setText(m_store.currentUserDisplayName());
    column->addWidget(m_inspector);
    m_device = new CountedTextField(QStringLiteral("measurement-device"), QStringLiteral("Miernik (opcjonalnie)"),
                                    maxMeasurementShortText, 1, body);
    column->addWidget(m_device);

    // The rows have a box of their own, so a row added later lands under the other rows and still
    // above the button and the range.
    m_pointsBox = new QWidget(body);
    m_points = new QVBoxLayout(m_pointsBox);
    m_points->setContentsMargins(0, 0, 0, 0);
    m_points->setSpacing(8);
    column->addWidget(m_pointsBox);
    m_addPoint =
        new QPushButton(appIcon(QStringLiteral("add"), colors::blue), QStringLiteral("Dodaj punkt pomiarowy"), body);
    m_addPoint->setObjectName(QStringLiteral("measurement-add-point"));
    m_addPoint->setProperty("variant", QStringLiteral("text"));
    column->addWidget(m_addPoint, 0, Qt::AlignLeft);

    column->addWidget(
        measurementCaption(QStringLiteral("Wymagany zakres (opcjonalnie, zgodnie z dokumentacją wyrobu)"), body));
    auto* range = new QHBoxLayout;
    range->setSpacing(12);
    range->addWidget(measurementMicronsField(QStringLiteral("Minimum µm"), QStringLiteral("measurement-minimum"),
                                             m_minimum, m_minimumError, body),
                     1);
    range->addWidget(measurementMicronsField(QStringLiteral("Maksimum µm"), QStringLiteral("measurement-maximum"),
                                             m_maximum, m_maximumError, body),
                     1);
    column->addLayout(range);
    m_notes = new CountedTextField(QStringLiteral("measurement-notes"), QStringLiteral("Uwagi do pomiaru"),
                                   maxMeasurementNotes, 3, body);
    column->addWidget(m_notes);
    column->addStretch(1);

    m_frame->errorLine(QStringLiteral("measurement-error"));
    m_cancel = m_frame->addCancel(QStringLiteral("measurement-cancel"));
    m_save = m_frame->addMainAction(QStringLiteral("measurement-save"), QStringLiteral("Zapisz pomiar"));

    // The starting rows come from a default CoatingThicknessFields, so the form keeps no list of
    // places itself. Only the place is copied; the readings start blank.
    const CoatingThicknessFields start;
    for (const CoatingPointFields& point : start.points)
        addPointRow(point.place);
    connect(m_addPoint, &QPushButton::clicked, this, &CoatingThicknessForm::addPoint);
    // A clicked handler cannot await, so the coroutine is started detached from it.
    connect(m_save, &QPushButton::clicked, this, [this] { startDetached(save(), this); });
    render();
}

// Builds the widgets of one row and appends it to m_rows, without numbering it or setting what is
// enabled. Both depend on the whole list, so callers run render() once their rows are in.
void CoatingThicknessForm::addPointRow(const QString& place)
{
    PointRow row;
    row.box = new QWidget(m_pointsBox);
    auto* line = new QHBoxLayout(row.box);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);

    auto* placeBox = new QWidget(row.box);
    auto* placeColumn = new QVBoxLayout(placeBox);
    placeColumn->setContentsMargins(0, 0, 0, 0);
    placeColumn->setSpacing(4);
    placeColumn->addWidget(measurementCaption(QStringLiteral("Miejsce / element"), placeBox));
    row.place = new QLineEdit(place, placeBox);
    row.place->setMaxLength(maxMeasurementShortText);
    placeColumn->addWidget(row.place);
    row.placeError = measurementErrorLine(placeBox);
    placeColumn->addWidget(row.placeError);
    line->addWidget(placeBox, 2, Qt::AlignTop);

    auto* readingBox =
        measurementMicronsField(QStringLiteral("Odczyt"), QString(), row.reading, row.readingError, row.box);
    line->addWidget(readingBox, 1, Qt::AlignTop);

    // Under an empty caption, so the button stands beside the fields whatever errors show under them.
    auto* removeBox = new QWidget(row.box);
    auto* removeColumn = new QVBoxLayout(removeBox);
    removeColumn->setContentsMargins(0, 0, 0, 0);
    removeColumn->setSpacing(4);
    removeColumn->addWidget(measurementCaption(QStringLiteral(" "), removeBox));
    row.remove = new QToolButton(removeBox);
    row.remove->setIcon(appIcon(QStringLiteral("delete"), colors::error));
    row.remove->setToolTip(QStringLiteral("Usuń punkt"));
    row.remove->setAccessibleName(QStringLiteral("Usuń punkt"));
    row.remove->setAutoRaise(true);
    row.remove->setMinimumHeight(46);
    removeColumn->addWidget(row.remove);
    line->addWidget(removeBox, 0, Qt::AlignTop);
    // The handler keeps the box, not an index, because indexes shift as rows go. With rows 0, 1
    // and 2, removing row 1 makes the last row index 1, and a remembered 2 would then point past
    // the end. The box stays the same for the row's whole life.
    QWidget* box = row.box;
    connect(row.remove, &QToolButton::clicked, this, [this, box] {
        for (qsizetype i = 0; i < m_rows.size(); ++i) {
            if (m_rows.at(i).box == box) {
                removePoint(i);
                // Leaves the loop at once, since removePoint has just changed the list being
                // walked.
                return;
            }
        }
    });
    // Silent until the first try to save. After that each change rechecks the whole form, so an
    // error goes away as soon as its cause is corrected.
    connect(row.place, &QLineEdit::textChanged, this, [this] {
        if (m_checked)
            showErrors();
    });
    connect(row.reading, &QLineEdit::textChanged, this, [this] {
        if (m_checked)
            showErrors();
    });
    m_points->addWidget(row.box);
    // PointRow holds plain pointers, so copying it into the list copies no widget; the widgets
    // belong to their Qt parents.
    m_rows.append(row);
}

// Tests the limit itself although render() disables the button there, because the method is public
// and can be called without the button.
void CoatingThicknessForm::addPoint()
{
    if (m_saving || m_rows.size() >= maxMeasurementPoints)
        return;
    // The count before adding is the zero-based index of the new row: with 3 rows present,
    // newPointPlace gets 3.
    addPointRow(CoatingThicknessFields::newPointPlace(m_rows.size()));
    render();
}

// Keeps at least one row, and ignores an index outside the list or a call during a save.
void CoatingThicknessForm::removePoint(qsizetype index)
{
    if (m_saving || m_rows.size() <= 1 || index < 0 || index >= m_rows.size())
        return;
    // Taken off the list first, so fields() and render() no longer see the row while its widgets
    // wait to be deleted. The local copy keeps the pointers needed below.
    PointRow row = m_rows.takeAt(index);
    // Out of the form at once, so nothing finds its fields by name; deleted later because its button may still be
    // in the middle of handling the click that removes it.
    row.box->hide();
    // Without a parent nothing else would free the box, so the deleteLater() that follows is what
    // ends it and its children.
    row.box->setParent(nullptr);
    row.box->deleteLater();
    // Renumbers what is left: after row 0 of three goes, the old rows 1 and 2 are named 0 and 1.
    // If one row remains, its remove button is disabled.
    render();
}

// Takes the texts exactly as typed; numbers are not parsed here, so a half-typed reading is
// carried along for the check to judge.
CoatingThicknessFields CoatingThicknessForm::fields() const
{
    CoatingThicknessFields fields;
    fields.inspector = m_inspector->text();
    fields.device = m_device->text();
    fields.notes = m_notes->text();
    fields.minimum = m_minimum->text();
    fields.maximum = m_maximum->text();
    // A new CoatingThicknessFields already holds the starting places. Left in, they would stand
    // before the real rows and shift every point's index.
    fields.points.clear();
    for (const PointRow& row : m_rows)
        fields.points.append({row.place->text(), row.reading->text()});
    return fields;
}

// Checks the current texts and writes the outcome to every error line, clearing those that no
// longer apply. It changes no input and does not stop a save; save() does its own check for that.
void CoatingThicknessForm::showErrors()
{
    const CoatingThicknessErrors errors = checkCoatingThicknessFields(fields());
    m_inspector->showError(errors.inspector.value_or(QString()));
    m_device->showError(errors.device.value_or(QString()));
    m_notes->showError(errors.notes.value_or(QString()));
    showMeasurementError(m_minimumError, errors.minimum);
    showMeasurementError(m_maximumError, errors.maximum);
    // Row i takes error i, which holds because fields() lists the points in the order of m_rows.
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        showMeasurementError(m_rows.at(i).placeError, errors.places.at(i));
        showMeasurementError(m_rows.at(i).readingError, errors.readings.at(i));
    }
}

// Brings names, enabled states and the save button's text in line with m_rows and m_saving. It can
// be run as often as needed, since it sets everything from those two and adds nothing.
void CoatingThicknessForm::render()
{
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        const PointRow& row = m_rows.at(i);
        row.place->setObjectName(QStringLiteral("measurement-place-%1").arg(i));
        row.reading->setObjectName(QStringLiteral("measurement-reading-%1").arg(i));
        row.readingError->setObjectName(QStringLiteral("measurement-reading-%1-error").arg(i));
        row.placeError->setObjectName(QStringLiteral("measurement-place-%1-error").arg(i));
        row.remove->setObjectName(QStringLiteral("measurement-remove-%1").arg(i));
        // The same rule as in removePoint: a lone row cannot be removed.
        row.remove->setEnabled(!m_saving && m_rows.size() > 1);
        row.place->setEnabled(!m_saving);
        row.reading->setEnabled(!m_saving);
    }
    m_addPoint->setEnabled(!m_saving && m_rows.size() < maxMeasurementPoints);
    for (CountedTextField* field : {m_inspector, m_device, m_notes})
        field->setEnabled(!m_saving);
    m_minimum->setEnabled(!m_saving);
    m_maximum->setEnabled(!m_saving);
    m_cancel->setEnabled(!m_saving);
    m_save->setEnabled(!m_saving);
    m_save->setText(m_saving ? QStringLiteral("Zapisywanie…") : QStringLiteral("Zapisz pomiar"));
}

// Escape, and closing the window, reach a QDialog through reject(). Ignoring it during a save
// keeps the form open until the outcome is known.
void CoatingThicknessForm::reject()
{
    if (m_saving)
        return;
    QDialog::reject();
}

QCoro::Task<void> CoatingThicknessForm::save()
{
    // A second call while the first is still waiting for the store does nothing.
    if (m_saving)
        co_return;
    // Set before the check, so that from a failed try onwards the rows recheck as they are edited.
    m_checked = true;
    showErrors();
    // One copy of the texts serves both the check and the record, so what is sent is what passed.
    const CoatingThicknessFields typed = fields();
    if (checkCoatingThicknessFields(typed).any())
        co_return;
    const CoatingMeasurementDraft draft = buildCoatingMeasurement(typed, m_id, m_measuredAt);
    // Building can still refuse fields that passed one by one. Such a message belongs to no single
    // field, so it goes to the frame's error line, and the form stays open.
    if (draft.message) {
        m_frame->showError(*draft.message);
        co_return;
    }
    // Passed to saveAndClose as the switch for the busy state; the flag and the redraw go together
    // so the controls cannot lag behind m_saving.
    const auto setSaving = [this](bool saving) {
        m_saving = saving;
        render();
    };
    // The record is copied into the lambda, which then does not depend on draft. Reading it is
    // allowed only past the message test above. The order goes along as it was when the form
    // opened.
    QCoro::Task<void> saving = saveAndClose(this, m_frame, setSaving, [this, measurement = *draft.measurement] {
        return m_store.appendCoatingMeasurement(m_order, measurement);
    });
    co_await std::move(saving);
}

} // namespace tinctoria
