/*
 * Builds a window-modal form for one paint card, turns its contents into a record and writes that
 * through the store. The constructor fills the widgets from a PaintEditorFields value, fields()
 * reads them back, and redraw() derives the swatch, captions and enabled states from the widgets,
 * m_sample and the two busy flags. Picking a sample and saving are coroutines: each sets its flag,
 * redraws, awaits, and checks a QPointer before it touches the dialog again. openPaintEditor()
 * creates the dialog and completes when it finishes, with either outcome.
 */
#include "stock/ui/PaintEditorDialog.h"

#include "base/Ids.h"
#include "base/StartDetached.h"
#include "records/PickedPhoto.h"
#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/DialogFrame.h"
#include "shell/ui/FormField.h"
#include "shell/ui/SnackBar.h"
#include "stock/PaintLayers.h"
#include "stock/PaintSample.h"
#include "stock/ui/CaptionedLine.h"
#include "stock/ui/PowderSampleSwatch.h"
#include "stock/ui/RalSearchPage.h"
#include "store/AppStore.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCoroSignal>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tinctoria {

namespace {

constexpr int paintEditorWidth = 430;

// The note of the correction booked when "Stan kg" of an existing card was changed.
const QString editorStockChangeNote = QStringLiteral("Zmiana stanu w edycji farby");

// A number field with its caption above, for the side-by-side row.
QLineEdit* paintEditorNumber(QHBoxLayout* row, QWidget* parent, const QString& objectName, const QString& caption,
                             const QString& text, const QString& unit = {})
{
    // The caption, input and unit live in one box owned by the parent; the caller gets just the
    // input, which is deleted along with that box.
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(fieldCaption(caption, box));
    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    auto* edit = new QLineEdit(text, box);
    edit->setObjectName(objectName);
    edit->setAccessibleName(caption);
    // The hint picks a suitable on-screen keyboard and does not filter what is typed, so the value
    // stays free text until readPaintEditor() judges it at save time.
    edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    line->addWidget(edit, 1);
    // An empty unit adds no label. The price passes "zł", while the two amounts already carry "kg"
    // in their captions.
    if (!unit.isEmpty())
        line->addWidget(new QLabel(unit, box));
    column->addLayout(line);
    // Every box gets stretch 1, so two fields put in the same row share its width evenly.
    row->addWidget(box, 1);
    return edit;
}

} // namespace

// Without an edited paint the dialog creates a new card. m_edited stays unchanged while the dialog
// lives, because it picks the title, decides between updating and adding, and is what
// readPaintEditor() gets next to the new input.
PaintEditorDialog::PaintEditorDialog(AppStore& store, std::optional<Powder> edited, PaintStockServices services,
                                     QWidget* parent)
    : QDialog(parent)
    , m_store(store)
    , m_edited(std::move(edited))
    , m_services(std::move(services))
{
    setObjectName(QStringLiteral("paint-editor"));
    // Read from m_edited, since the parameter was moved from in the initializer list. With no
    // paint this yields the starting values of a new card.
    const PaintEditorFields initial = PaintEditorFields::from(m_edited);
    // No widget holds the encoded picture, so m_sample is its only place in the form; fields()
    // takes it from there.
    m_sample = initial.sampleBase64;
    auto* frame = new DialogFrame(this, m_edited ? QStringLiteral("Edytuj farbę") : QStringLiteral("Nowa farba"),
                                  paintEditorWidth);
    QWidget* content = frame->body();
    QVBoxLayout* column = frame->bodyLayout();

    m_swatch = new PowderSampleSwatch(96, 72, content);
    column->addWidget(m_swatch);
    auto* sampleRow = new QHBoxLayout;
    sampleRow->setSpacing(8);
    m_pickSample = new QPushButton(content);
    m_pickSample->setObjectName(QStringLiteral("paint-sample-pick"));
    m_pickSample->setIcon(appIcon(QStringLiteral("palette"), colors::primary));
    sampleRow->addWidget(m_pickSample);
    m_removeSample = new QPushButton(QStringLiteral("Usuń próbkę"), content);
    m_removeSample->setObjectName(QStringLiteral("paint-sample-remove"));
    m_removeSample->setProperty("variant", QStringLiteral("text"));
    sampleRow->addWidget(m_removeSample);
    sampleRow->addStretch(1);
    column->addLayout(sampleRow);
    auto* hint =
        new QLabel(QStringLiteral("Własne zdjęcie koloru, np. metalicznego. Próbka zostanie pomniejszona."), content);
    hint->setProperty("textRole", QStringLiteral("secondary"));
    hint->setWordWrap(true);
    column->addWidget(hint);

    column->addSpacing(6);
    column->addWidget(fieldCaption(QStringLiteral("Kategoria farby"), content));
    m_category = new QComboBox(content);
    m_category->setObjectName(QStringLiteral("paint-category-editor"));
    for (const PaintCategory category : paintCategories())
        m_category->addItem(paintCategoryLabel(category), int(category));
    // Entries are found by the enum value kept as item data, not by position, so the order of
    // paintCategories() can change freely. A value missing from the list gives -1, which leaves
    // nothing selected.
    m_category->setCurrentIndex(m_category->findData(int(initial.category)));
    column->addWidget(m_category);

    column->addSpacing(6);
    auto* layerRow = new QHBoxLayout;
    layerRow->setSpacing(0);
    // The group is a plain QObject, not a widget: it keeps the two buttons exclusive and gives
    // them ids, 0 for topcoat and 1 for primer. fields() depends on these ids.
    m_layer = new QButtonGroup(this);
    m_layer->setExclusive(true);
    const struct {
        const char* name;
        QString label;
        bool primer;
    } layers[] = {{"paint-layer-topcoat", QStringLiteral("Nawierzchniowa"), false},
                  {"paint-layer-primer", QStringLiteral("Podkładowa"), true}};
    for (const auto& layer : layers) {
        auto* button = new QPushButton(layer.label, content);
        button->setObjectName(QLatin1String(layer.name));
        button->setCheckable(true);
        button->setProperty("variant", QStringLiteral("segment"));
        button->setProperty("segment", layer.primer ? QStringLiteral("last") : QStringLiteral("first"));
        // Exactly one button starts checked: with isPrimer false, the topcoat entry compares false
        // == false and is checked, while the primer entry is not.
        button->setChecked(layer.primer == initial.isPrimer);
        m_layer->addButton(button, layer.primer ? 1 : 0);
        layerRow->addWidget(button, 1);
    }
    column->addLayout(layerRow);

    column->addSpacing(6);
    column->addWidget(fieldCaption(QStringLiteral("Dostawca farby"), content));
    m_supplier = new QComboBox(content);
    m_supplier->setObjectName(QStringLiteral("paint-supplier"));
    // The first entry carries an empty id and stands for "no supplier"; it must stay at index 0
    // because the fallback below selects that index.
    m_supplier->addItem(QStringLiteral("Bez przypisanego dostawcy"), QString());
    for (const PaintSupplier& supplier : m_store.data().paintSuppliers)
        m_supplier->addItem(supplier.name, supplier.id);
    // A supplier the store no longer holds reads as none, as on the tile.
    m_supplier->setCurrentIndex(std::max(0, m_supplier->findData(initial.supplierId)));
    column->addWidget(m_supplier);

    m_name = addCaptionedLine(column, content, QStringLiteral("paint-name"), QStringLiteral("Producent lub nazwa *"),
                              initial.name);

    column->addSpacing(6);
    column->addWidget(fieldCaption(QStringLiteral("Kolor RAL *"), content));
    auto* ralRow = new QHBoxLayout;
    ralRow->setSpacing(6);
    m_ral = new QLineEdit(initial.ral, content);
    m_ral->setObjectName(QStringLiteral("paint-ral"));
    m_ral->setAccessibleName(QStringLiteral("Kolor RAL *"));
    ralRow->addWidget(m_ral, 1);
    m_ralPick = new QToolButton(content);
    m_ralPick->setObjectName(QStringLiteral("paint-ral-pick"));
    m_ralPick->setToolTip(QStringLiteral("Wybierz z palety RAL"));
    m_ralPick->setIcon(appIcon(QStringLiteral("palette"), colors::blue));
    m_ralPick->setIconSize(QSize(22, 22));
    m_ralPick->setFixedSize(46, 46);
    m_ralPick->setAutoRaise(true);
    ralRow->addWidget(m_ralPick);
    column->addLayout(ralRow);

    column->addSpacing(6);
    column->addWidget(fieldCaption(QStringLiteral("Wykończenie"), content));
    m_finish = new QComboBox(content);
    m_finish->setObjectName(QStringLiteral("paint-finish"));
    // Editable, so a finish outside the offered list can be typed or loaded from a card; on a
    // fixed list setCurrentText() would ignore such a value. NoInsert keeps typed text from
    // becoming a new entry.
    m_finish->setEditable(true);
    m_finish->setInsertPolicy(QComboBox::NoInsert);
    m_finish->addItems(paintFinishes());
    m_finish->setMaximumWidth(398);
    m_finish->setCurrentText(initial.finish);
    column->addWidget(m_finish);

    column->addSpacing(6);
    auto* amounts = new QHBoxLayout;
    amounts->setSpacing(12);
    m_quantity = paintEditorNumber(amounts, content, QStringLiteral("paint-quantity"), QStringLiteral("Stan kg"),
                                   initial.quantity);
    m_minimum = paintEditorNumber(amounts, content, QStringLiteral("paint-minimum"), QStringLiteral("Minimum kg"),
                                  initial.minimum);
    column->addLayout(amounts);

    column->addSpacing(6);
    auto* priceRow = new QHBoxLayout;
    m_unitCost = paintEditorNumber(priceRow, content, QStringLiteral("paint-unit-cost"),
                                   QStringLiteral("Cena zakupu za kg"), initial.unitCost, QStringLiteral("zł"));
    column->addLayout(priceRow);
    column->addStretch(1);

    m_cancel = frame->addCancel(QStringLiteral("paint-cancel"));
    m_save = frame->addMainAction(QStringLiteral("paint-save"), QStringLiteral("Zapisz"));

    // A clicked slot cannot await, so the coroutine is started here and handed to startDetached()
    // with the dialog as its context.
    connect(m_save, &QPushButton::clicked, this, [this] {
        QCoro::Task<void> saving = save();
        startDetached(std::move(saving), this);
    });
    connect(m_pickSample, &QPushButton::clicked, this, [this] {
        QCoro::Task<void> picking = pickPaintSamplePhoto();
        startDetached(std::move(picking), this);
    });
    // Clears the picture in the form alone; the card itself changes when the form is saved.
    connect(m_removeSample, &QPushButton::clicked, this, [this] {
        m_sample.clear();
        redraw();
    });
    connect(m_ralPick, &QToolButton::clicked, this, &PaintEditorDialog::pickRal);
    // These connections come after all widgets are created and filled. redraw() touches m_save and
    // m_cancel, which are made last, so a change signal during filling would reach pointers that
    // are not set yet.
    connect(m_category, &QComboBox::currentIndexChanged, this, &PaintEditorDialog::redraw);
    connect(m_supplier, &QComboBox::currentIndexChanged, this, &PaintEditorDialog::redraw);
    connect(m_layer, &QButtonGroup::idClicked, this, &PaintEditorDialog::redraw);
    connect(m_ral, &QLineEdit::textChanged, this, &PaintEditorDialog::redraw);
    connect(m_finish, &QComboBox::currentTextChanged, this, &PaintEditorDialog::redraw);
    // No signal has fired so far, so this first call sets the sample button's text and the initial
    // enabled states.
    redraw();
    m_name->setFocus();
}

// Returns the input as typed, without trimming or parsing. Checks belong to readPaintEditor(), so
// the result may hold an incomplete or malformed card.
PaintEditorFields PaintEditorDialog::fields() const
{
    PaintEditorFields fields;
    fields.name = m_name->text();
    fields.ral = m_ral->text();
    fields.finish = m_finish->currentText();
    fields.quantity = m_quantity->text();
    fields.minimum = m_minimum->text();
    fields.unitCost = m_unitCost->text();
    // checkedId() is -1 when nothing is checked, which reads as topcoat here, just like id 0.
    fields.isPrimer = m_layer->checkedId() == 1;
    // Without a selection currentData() would be an invalid QVariant, so the category falls back
    // to powder explicitly instead of to whatever the number 0 means.
    fields.category =
        m_category->currentIndex() < 0 ? PaintCategory::powder : PaintCategory(m_category->currentData().toInt());
    fields.supplierId = m_supplier->currentData().toString();
    fields.sampleBase64 = m_sample;
    return fields;
}

// Recomputes the state from scratch, so calling it repeatedly is harmless. It must follow each
// change of m_sample, m_preparingSample or m_saving, because these plain members send no signal.
void PaintEditorDialog::redraw()
{
    m_swatch->setSample(m_sample, m_ral->text(), m_finish->currentText());
    m_pickSample->setText(m_preparingSample    ? QStringLiteral("Przygotowywanie…")
                          : m_sample.isEmpty() ? QStringLiteral("Dodaj próbkę koloru")
                                               : QStringLiteral("Zmień próbkę koloru"));
    // pickImage is a callable that may be empty; without it the button stays disabled for the life
    // of the dialog.
    m_pickSample->setEnabled(!m_preparingSample && m_services.pickImage);
    m_removeSample->setVisible(!m_sample.isEmpty());
    m_removeSample->setEnabled(!m_preparingSample);
    // Saving waits for a sample in preparation, otherwise the card would be written with the
    // previous picture.
    m_save->setEnabled(!m_preparingSample && !m_saving);
    m_cancel->setEnabled(!m_preparingSample && !m_saving);
}

void PaintEditorDialog::reject()
{
    // A picture being prepared or a save on its way keeps the dialog, so the outcome has somewhere to land.
    if (m_preparingSample || m_saving)
        return;
    // Escape and the window's close button also arrive here through QDialog, so the guard above
    // covers them as well. accept() takes another path and is not held back by the flags.
    QDialog::reject();
}

void PaintEditorDialog::pickRal()
{
    // The search may answer after this dialog is gone, so the callback holds a QPointer instead of
    // a bare this.
    QPointer<PaintEditorDialog> self = this;
    openRalSearch(this, [self](std::optional<QString> code) {
        // No code means that nothing was chosen, and the field keeps its text. Otherwise setText()
        // fires textChanged, which runs redraw() and updates the swatch.
        if (self && code)
            self->m_ral->setText(*code);
    });
}

// Picks, validates and shrinks a photo, and assigns m_sample last. A cancelled choice or an
// exception at any earlier step therefore leaves the previous sample in place.
QCoro::Task<void> PaintEditorDialog::pickPaintSamplePhoto()
{
    // The method is public, so it checks for itself and does not rely on the disabled button.
    if (m_preparingSample || !m_services.pickImage)
        co_return;
    QPointer<PaintEditorDialog> self = this;
    // Set before the first await, so a second call made while the picker is open returns at once.
    m_preparingSample = true;
    redraw();
    bool failed = false;
    try {
        QCoro::Task<std::optional<PickedPhoto>> picking = m_services.pickImage();
        const std::optional<PickedPhoto> picked = co_await std::move(picking);
        // An empty result means no picture was picked and ends quietly, without a message. If the
        // dialog has gone, the conversion is skipped because nothing could show its result.
        if (picked && self) {
            validatePickedPhoto(*picked);
            QCoro::Task<QString> making = makePaintSample(picked->bytes);
            const QString sample = co_await std::move(making);
            if (self)
                self->m_sample = sample;
        }
    } catch (...) {
        // Failures are only noted here and reported below, after the check that the dialog still
        // exists.
        failed = true;
    }
    if (!self)
        co_return;
    if (failed)
        showSnackBar(this, paintSamplePickFailedText);
    // Reached after success, cancellation and failure alike; a path that skipped it would leave
    // the dialog locked, since reject() refuses while the flag is set.
    m_preparingSample = false;
    redraw();
}

// Reads the form once, writes the card, then books any stock difference. The outcome is a local of
// the coroutine, so text typed during the awaits does not change what is written.
QCoro::Task<void> PaintEditorDialog::save()
{
    // While the store is busy with another action the click has no effect and shows no message;
    // the form stays open for another try.
    if (m_preparingSample || m_saving || m_store.actionBusy())
        co_return;
    const PaintEditorSave outcome = readPaintEditor(fields(), m_edited, generateUuid());
    switch (outcome.outcome) {
    // An incomplete form ends without a message, while a refused one explains itself in the snack
    // bar. Both return before m_saving is set, so there is nothing to restore.
    case PaintEditorSave::Outcome::incomplete:
        co_return;
    case PaintEditorSave::Outcome::refused:
        showSnackBar(this, outcome.refusal);
        co_return;
    case PaintEditorSave::Outcome::save:
        break;
    }
    QPointer<PaintEditorDialog> self = this;
    m_saving = true;
    redraw();
    // Both store calls answer with an optional error text, where no value means success.
    QCoro::Task<std::optional<QString>> writing =
        m_edited ? m_store.updatePowder(outcome.powder) : m_store.addPowder(outcome.powder);
    std::optional<QString> error = co_await std::move(writing);
    // The booking comes second and runs only when the card was written, so a refused card gets no
    // stock correction. A change of exactly 0 kg books nothing.
    if (self && !error && outcome.stockChangeKg != 0) {
        // A refused booking keeps the dialog open; "Zapisz" again writes the card and books the same difference.
        QCoro::Task<std::optional<QString>> booking = m_store.adjustPowderStock(
            outcome.powder, outcome.stockChangeKg, outcome.stockChangeKind, editorStockChangeNote);
        // The booking's answer replaces the empty error of the first write, so one check below
        // covers both steps.
        error = co_await std::move(booking);
    }
    if (!self)
        co_return;
    // Cleared before the error is looked at, so after a refusal both buttons and reject() work
    // again.
    m_saving = false;
    redraw();
    if (error) {
        showSnackBar(this, *error);
        co_return;
    }
    // Emits finished, the signal openPaintEditor() waits for.
    accept();
}

// Completes in the same way after a save and after a cancel; the caller learns of a change through
// the store, not from this task.
QCoro::Task<void> openPaintEditor(QWidget* page, AppStore& store, std::optional<Powder> edited,
                                  PaintStockServices services)
{
    if (!page)
        co_return;
    QPointer<PaintEditorDialog> dialog =
        new PaintEditorDialog(store, std::move(edited), std::move(services), page->window());
    // The dialog deletes itself when closed. Nothing is read from it after the await, so that
    // early deletion does no harm here.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    // open() returns immediately instead of running its own event loop, so finished cannot have
    // been emitted before the wait begins.
    auto finished = qCoro(dialog.data(), &QDialog::finished);
    co_await std::move(finished);
}

} // namespace tinctoria
