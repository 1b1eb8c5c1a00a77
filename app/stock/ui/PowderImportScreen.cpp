/*
 * Builds the import dialog and runs its four asynchronous jobs: reading a spreadsheet, saving the
 * template, saving the result list and storing the rows. The import's data lives in m_state; the
 * handlers change it and then usually call render(), which derives the texts, visibility and
 * enabled state of the widgets from it and from the store. Each job goes through runBusy(), which
 * lets one run at a time, locks the screen meanwhile and turns an exception into the message
 * shown. An import first asks for confirmation, then freezes the checked rows and saves them one
 * by one, recording each confirmed id so that a stopped import can be continued. The dialog may be
 * destroyed while a job waits, so code that touches it after a wait has to test a QPointer first.
 */
#include "stock/ui/PowderImportScreen.h"

#include "base/Errors.h"
#include "base/StartDetached.h"
#include "shell/ui/ConfirmDialog.h"
#include "shell/ui/PageLayout.h"
#include "shell/ui/WrapLayout.h"
#include "shell/ui/WrappingCheckBox.h"
#include "stock/ImportFailureText.h"
#include "store/AppStore.h"
#include "sync/WorkerTask.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoroFuture>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

// First entry of every column choice. It takes index 0, so spreadsheet column c sits at index c +
// 1 in those lists; the handler in the constructor and renderTable() both count on that shift.
const QString notImportedText = QStringLiteral("Nie importuj tej kolumny");

// Gives the last part of a column choice's object name, for example "import-field-ral". It is kept
// apart from the label shown to the user, so a reworded label leaves the object name alone.
const char* importFieldKey(ImportField field)
{
    // There is no default branch, so a compiler that warns about unhandled enumerators points here
    // when a field is added.
    switch (field) {
    case ImportField::name:
        return "name";
    case ImportField::ral:
        return "ral";
    case ImportField::finish:
        return "finish";
    case ImportField::quantity:
        return "quantity";
    case ImportField::price:
        return "price";
    case ImportField::minimum:
        return "minimum";
    case ImportField::primer:
        return "primer";
    case ImportField::supplier:
        return "supplier";
    }
    return "";
}

// Refills a choice only when its entries changed, so an open list or the user's place in it survives a redraw.
void setChoices(QComboBox* box, const QStringList& items, int current)
{
    // Clearing and refilling would otherwise emit index changes that no user made. The handlers in
    // this dialog listen to activated, which Qt sends only for a user's choice, so a redraw does
    // not come back as a new mapping.
    const QSignalBlocker blocker(box);
    QStringList shown;
    for (int i = 0; i < box->count(); ++i)
        shown.append(box->itemText(i));
    // The texts are compared in order. Equal lists skip the refill, and only the current index
    // below is brought in line with the state.
    if (shown != items) {
        box->clear();
        box->addItems(items);
    }
    box->setCurrentIndex(current);
}

QLabel* importHeading(const QString& text, QWidget* parent)
{
    auto* heading = new QLabel(text, parent);
    heading->setStyleSheet(QStringLiteral("font-family: \"TinctoriaSegoeBold\"; font-weight: 700; font-size: 17px;"));
    heading->setWordWrap(true);
    return heading;
}

QLabel* importNote(const QString& text, QWidget* parent)
{
    auto* note = new QLabel(text, parent);
    note->setWordWrap(true);
    return note;
}

QCheckBox* importOption(const QString& objectName, const QString& text, QWidget* parent)
{
    auto* box = new WrappingCheckBox(text, parent);
    box->setObjectName(objectName);
    return box;
}

} // namespace

// Builds every widget once; later changes only show, hide, fill or enable them. The boxes are
// nested: m_rowsBox lies in m_tableBox and that in m_content, so hiding an outer box hides all
// within it and render() can stop early without tidying the inner ones.
PowderImportScreen::PowderImportScreen(AppStore& store, PaintStockServices services, QWidget* parent)
    : QDialog(parent)
    , m_store(store)
    , m_services(std::move(services))
{
    setObjectName(QStringLiteral("powder-import-screen"));
    setWindowTitle(QStringLiteral("Import bazy farb"));
    // Has to be set before the first render() at the end of the constructor, which asks the state
    // whether this user has access.
    m_state.companyId = m_store.data().companyId.value_or(QString());

    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    // This label and m_content share one column, and render() shows exactly one of the two.
    m_noAccess = new QLabel(QStringLiteral("Import wymaga dostępu do magazynu i cen."), body);
    m_noAccess->setObjectName(QStringLiteral("import-no-access"));
    m_noAccess->setAlignment(Qt::AlignCenter);
    m_noAccess->setWordWrap(true);
    column->addWidget(m_noAccess);

    m_content = new QWidget(body);
    auto* content = new QVBoxLayout(m_content);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(12);
    column->addWidget(m_content);
    column->addStretch(1);

    content->addWidget(importHeading(QStringLiteral("Przenieś farby z Excela"), m_content));
    // The limits are written out by hand in this text, and the 10 MB again in the error of
    // chooseFile(). A change to maxPowderImportFileBytes has to be carried into both.
    content->addWidget(importNote(
        QStringLiteral(
            "XLSX, CSV lub TSV · do 10 MB i 1000 wierszy. Magazyn obsługuje do 1000 kartotek w tym imporcie. "
            "Starszy plik XLS zapisz jako XLSX. Import zapisuje wyłącznie nowe kartoteki i wymaga "
            "internetu. Plik analizujemy na urządzeniu; do Tinctoria trafiają dopiero zatwierdzone pola."),
        m_content));

    // The buttons wrap to further rows on a narrow window rather than cut their captions.
    auto* buttonRow = new QWidget(m_content);
    auto* buttons = new WrapLayout(8, 8, buttonRow);
    m_choose = new QPushButton(QStringLiteral("Wybierz plik"), m_content);
    m_choose->setObjectName(QStringLiteral("import-choose-file"));
    m_choose->setProperty("variant", QStringLiteral("filled"));
    m_template = new QPushButton(QStringLiteral("Pobierz wzór CSV"), m_content);
    m_template->setObjectName(QStringLiteral("import-template"));
    m_newImport = new QPushButton(QStringLiteral("Nowy import"), m_content);
    m_newImport->setObjectName(QStringLiteral("import-new"));
    for (QPushButton* button : {m_choose, m_template, m_newImport})
        buttons->addWidget(button);
    content->addWidget(buttonRow);

    m_progress = new QProgressBar(m_content);
    m_progress->setObjectName(QStringLiteral("import-progress"));
    // An equal minimum and maximum make Qt draw a moving bar without a percentage, since the steps
    // report no progress of their own.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    content->addWidget(m_progress);

    m_message = new QLabel(m_content);
    m_message->setObjectName(QStringLiteral("import-message"));
    m_message->setWordWrap(true);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_message->setStyleSheet(QStringLiteral("background: #FBE9EE; color: #B32045; border: 1px solid #B32045; "
                                            "border-radius: 8px; padding: 10px;"));
    content->addWidget(m_message);

    m_separatorBox = new QWidget(m_content);
    auto* separatorRow = new QFormLayout(m_separatorBox);
    separatorRow->setContentsMargins(0, 0, 0, 0);
    m_separator = new QComboBox(m_separatorBox);
    m_separator->setObjectName(QStringLiteral("import-separator"));
    // The order matters: the handler for this list maps indexes 1, 2 and 3 to semicolon, comma and
    // tab by position.
    m_separator->addItems({QStringLiteral("Wykryj automatycznie"), QStringLiteral("Średnik"),
                           QStringLiteral("Przecinek"), QStringLiteral("Tabulator")});
    separatorRow->addRow(QStringLiteral("Separator CSV przy wyborze pliku"), m_separator);
    content->addWidget(m_separatorBox);

    m_tableBox = new QWidget(m_content);
    auto* table = new QVBoxLayout(m_tableBox);
    table->setContentsMargins(0, 0, 0, 0);
    table->setSpacing(10);
    m_fileName = new QLabel(m_tableBox);
    m_fileName->setObjectName(QStringLiteral("import-file-name"));
    m_fileName->setStyleSheet(QStringLiteral("font-weight: 700;"));
    table->addWidget(m_fileName);
    auto* choices = new QFormLayout();
    choices->setRowWrapPolicy(QFormLayout::WrapLongRows);
    m_sheet = new QComboBox(m_tableBox);
    m_sheet->setObjectName(QStringLiteral("import-sheet"));
    choices->addRow(QStringLiteral("Arkusz"), m_sheet);
    m_headerRow = new QComboBox(m_tableBox);
    m_headerRow->setObjectName(QStringLiteral("import-header-row"));
    choices->addRow(QStringLiteral("Wiersz z nagłówkami"), m_headerRow);
    table->addLayout(choices);
    table->addWidget(importHeading(QStringLiteral("Dopasuj kolumny"), m_tableBox));
    table->addWidget(importNote(QStringLiteral("Ilości i minima: kg. Ceny: zł/kg zgodnie z cenami stosowanymi w Twoim "
                                               "magazynie. Formuły zastąp wartościami. Nie wpisuj kg ani zł w "
                                               "komórkach liczbowych."),
                                m_tableBox));
    auto* fields = new QFormLayout();
    fields->setRowWrapPolicy(QFormLayout::WrapLongRows);
    // m_fields receives one list per entry of importFields, in the same order. renderTable() pairs
    // the two by index, so a list added out of turn would show another field's mapping.
    for (const ImportField field : importFields) {
        auto* box = new QComboBox(m_tableBox);
        box->setObjectName(QStringLiteral("import-field-") + QLatin1String(importFieldKey(field)));
        // The width follows the minimum length set below rather than the longest header, so a
        // column with a very long title cannot push the form wider than the window.
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(24);
        fields->addRow(importFieldLabel(field), box);
        m_fields.append(box);
        // Index 0 removes the mapping and any other index points to the column one lower: choosing
        // entry 3 maps the field to column 2, counted from zero. The field is captured by value
        // because the loop variable is gone when the signal arrives.
        connect(box, &QComboBox::activated, this, [this, field](int index) {
            m_state.mapField(field, index <= 0 ? std::nullopt : std::optional<int>(index - 1));
            render();
        });
    }
    table->addLayout(fields);
    m_allowMissingQuantity =
        importOption(QStringLiteral("import-allow-missing-quantity"),
                     QStringLiteral("Brak kolumny ilości — utwórz farby ze stanem 0 kg"), m_tableBox);
    m_allowMissingPrice =
        importOption(QStringLiteral("import-allow-missing-price"),
                     QStringLiteral("Brak kolumny ceny — utwórz farby bez wyceny (0 zł/kg)"), m_tableBox);
    m_createSuppliers = importOption(QStringLiteral("import-create-suppliers"),
                                     QStringLiteral("Dodaj nieznanych dostawców jako nowe kartoteki"), m_tableBox);
    m_allPrimer = importOption(QStringLiteral("import-all-primer"),
                               QStringLiteral("Wszystkie wiersze to farby podkładowe"), m_tableBox);
    m_allPrimerHint = importNote(QStringLiteral("Bez zaznaczenia: farby nawierzchniowe."), m_tableBox);
    // The casts give the braces a single element type; check boxes and a label could not be
    // deduced to a common one.
    for (QWidget* option : {static_cast<QWidget*>(m_allowMissingQuantity), static_cast<QWidget*>(m_allowMissingPrice),
                            static_cast<QWidget*>(m_createSuppliers), static_cast<QWidget*>(m_allPrimer),
                            static_cast<QWidget*>(m_allPrimerHint)})
        table->addWidget(option);
    // toggled also fires when code changes the tick, unlike the activated signal of the lists.
    // Calling setChecked() from render() would therefore lead through setOption() into a nested
    // render().
    connect(m_allowMissingQuantity, &QCheckBox::toggled, this,
            [this](bool on) { setOption(&PowderImportOptions::allowMissingQuantity, on); });
    connect(m_allowMissingPrice, &QCheckBox::toggled, this,
            [this](bool on) { setOption(&PowderImportOptions::allowMissingPrice, on); });
    connect(m_createSuppliers, &QCheckBox::toggled, this,
            [this](bool on) { setOption(&PowderImportOptions::createMissingSuppliers, on); });
    connect(m_allPrimer, &QCheckBox::toggled, this,
            [this](bool on) { setOption(&PowderImportOptions::allRowsPrimer, on); });

    m_failure = new QLabel(m_tableBox);
    m_failure->setObjectName(QStringLiteral("import-failure"));
    m_failure->setWordWrap(true);
    m_failure->setStyleSheet(QStringLiteral("font-weight: 700; color: #B32045;"));
    table->addWidget(m_failure);

    m_rowsBox = new QWidget(m_tableBox);
    auto* rowsColumn = new QVBoxLayout(m_rowsBox);
    rowsColumn->setContentsMargins(0, 0, 0, 0);
    rowsColumn->setSpacing(8);
    m_summary = new QLabel(m_rowsBox);
    m_summary->setObjectName(QStringLiteral("import-summary"));
    m_summary->setWordWrap(true);
    rowsColumn->addWidget(m_summary);
    m_progressSummary = new QLabel(m_rowsBox);
    m_progressSummary->setObjectName(QStringLiteral("import-saved-summary"));
    m_progressSummary->setWordWrap(true);
    rowsColumn->addWidget(m_progressSummary);
    m_skipInvalid = importOption(QStringLiteral("import-skip-invalid"),
                                 QStringLiteral("Pomiń błędne wiersze — zaimportuj tylko poprawne"), m_rowsBox);
    rowsColumn->addWidget(m_skipInvalid);
    // This flag belongs to the state itself and not to PowderImportOptions, so it cannot go
    // through setOption().
    connect(m_skipInvalid, &QCheckBox::toggled, this, [this](bool on) {
        m_state.skipInvalidRows = on;
        render();
    });
    auto* rowButtonBox = new QWidget(m_rowsBox);
    auto* rowButtons = new WrapLayout(8, 8, rowButtonBox);
    m_start = new QPushButton(QStringLiteral("Sprawdź i importuj"), m_rowsBox);
    m_start->setObjectName(QStringLiteral("import-start"));
    m_start->setProperty("variant", QStringLiteral("filled"));
    m_saveResult = new QPushButton(QStringLiteral("Zapisz wynik / błędy CSV"), m_rowsBox);
    m_saveResult->setObjectName(QStringLiteral("import-save-result"));
    rowButtons->addWidget(m_start);
    rowButtons->addWidget(m_saveResult);
    rowsColumn->addWidget(rowButtonBox);
    m_preview = new QListWidget(m_rowsBox);
    m_preview->setObjectName(QStringLiteral("import-preview"));
    m_preview->setWordWrap(true);
    m_preview->setSelectionMode(QAbstractItemView::NoSelection);
    m_preview->setFocusPolicy(Qt::NoFocus);
    // The list asks for the height of its contents and both scroll bars are off, so the preview
    // does not become a second scrolling area inside the page.
    m_preview->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    m_preview->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_preview->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_preview->setResizeMode(QListView::Adjust);
    m_preview->setSpacing(4);
    rowsColumn->addWidget(m_preview);
    m_more = importNote(QString(), m_rowsBox);
    m_more->setObjectName(QStringLiteral("import-more"));
    rowsColumn->addWidget(m_more);
    table->addWidget(m_rowsBox);
    content->addWidget(m_tableBox);

    m_back = new QPushButton(QStringLiteral("Wróć"), this);
    m_back->setObjectName(QStringLiteral("import-back"));
    auto* page = new PageLayout(QStringLiteral("Import bazy farb"), QString(), body, m_back, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);

    connect(m_back, &QPushButton::clicked, this, &PowderImportScreen::reject);
    connect(m_choose, &QPushButton::clicked, this, [this] { startDetached(chooseFile(), this); });
    connect(m_template, &QPushButton::clicked, this, [this] { startDetached(saveTemplate(), this); });
    connect(m_saveResult, &QPushButton::clicked, this, [this] { startDetached(saveResult(), this); });
    connect(m_start, &QPushButton::clicked, this, [this] { startDetached(startImport(), this); });
    connect(m_newImport, &QPushButton::clicked, this, [this] {
        if (m_state.busy)
            return;
        m_state.reset();
        render();
    });
    connect(m_separator, &QComboBox::activated, this, [this](int index) {
        // Indexes 1 to 3 pick from this array, so index 2 gives separators[1], the comma. Index 0,
        // or -1 for no choice, leaves a default choice, which stands for automatic detection.
        // Nothing is redrawn, as the value matters only when chooseFile() next reads a file.
        const QChar separators[] = {QLatin1Char(';'), QLatin1Char(','), QLatin1Char('\t')};
        m_state.separator = index <= 0 ? ImportSeparatorChoice() : ImportSeparatorChoice(separators[index - 1]);
    });
    connect(m_sheet, &QComboBox::activated, this, [this](int index) {
        m_state.chooseSheet(index);
        render();
    });
    connect(m_headerRow, &QComboBox::activated, this, [this](int index) {
        m_state.chooseHeaderRow(index);
        render();
    });
    // Rights, known paints and suppliers come from the store, so a change there can alter the
    // access and the rows shown even when the user touches nothing.
    connect(&m_store, &AppStore::changed, this, &PowderImportScreen::render);
    // Comes last because render() uses nearly all the widgets created above, through bare
    // pointers.
    render();
}

// The back button and the Escape key both end up here, so this one test covers the key as well,
// which disabling the button would not stop.
void PowderImportScreen::reject()
{
    // Leaving mid-step would leave a row half-way between the server and the screen's count.
    if (m_state.busy)
        return;
    QDialog::reject();
}

// The window's own close button arrives here. The event must be ignored explicitly, otherwise the
// window would count the close as accepted.
void PowderImportScreen::closeEvent(QCloseEvent* event)
{
    if (m_state.busy) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// The parent may be a widget deep inside a page, so the size is taken from its top-level window.
// Without a parent the dialog keeps its own size.
void PowderImportScreen::showEvent(QShowEvent* event)
{
    // A page of its own: it covers the window it opens over.
    if (QWidget* over = parentWidget())
        resize(over->window()->size());
    QDialog::showEvent(event);
}

// Takes a pointer to the member to set, so the four option boxes share one path that ends in a
// redraw.
void PowderImportScreen::setOption(bool PowderImportOptions::*option, bool on)
{
    m_state.options.*option = on;
    render();
}

// Can be called at any moment and repeatedly: it reads the state and writes only to widgets.
// Handlers, runBusy(), saveRows() and the store's change signal all rely on that.
void PowderImportScreen::render()
{
    const bool access = m_state.hasAccess(m_store);
    m_noAccess->setVisible(!access);
    m_content->setVisible(access);
    // Without access nothing further is worked out. The hidden widgets keep their old contents
    // until a later call finds access again.
    if (!access)
        return;
    const bool busy = m_state.busy;
    const bool loaded = m_state.table.has_value();
    m_choose->setText(loaded ? QStringLiteral("Wybierz inny plik") : QStringLiteral("Wybierz plik"));
    m_choose->setEnabled(!busy);
    m_template->setEnabled(!busy);
    m_newImport->setVisible(loaded);
    m_newImport->setEnabled(!busy);
    m_back->setEnabled(!busy);
    m_progress->setVisible(busy);
    m_message->setVisible(m_state.message.has_value());
    m_message->setText(m_state.message.value_or(QString()));
    m_separatorBox->setVisible(!loaded);
    m_separator->setEnabled(!busy);
    m_tableBox->setVisible(loaded);
    // The rows are asked for on each redraw rather than kept in the dialog, so a changed mapping,
    // option or store is reflected at once. renderTable() reads m_state.table unchecked, which is
    // why it is called only when a table is loaded.
    if (loaded)
        renderTable(m_state.rows(m_store));
}

void PowderImportScreen::renderTable(const PowderImportRows& rows)
{
    const SpreadsheetSheet* sheet = m_state.sheet();
    // Once an import has been confirmed the rows are frozen, and the mapping stays locked between
    // attempts as well. Otherwise a retry could continue with rows that differ from those already
    // saved.
    const bool editable = !m_state.busy && !m_state.frozenRows;
    m_fileName->setText(m_state.table->fileName);

    QStringList sheetNames;
    for (const SpreadsheetSheet& each : m_state.table->sheets)
        sheetNames.append(each.name);
    setChoices(m_sheet, sheetNames, m_state.sheetIndex);
    QStringList headerChoices;
    // Offers at most the first 20 rows, each with its number from the file and up to three cells,
    // for example "4: Nazwa / RAL / Cena". The position in the list, not the printed number, is
    // what chooseHeaderRow() receives.
    for (qsizetype i = 0; sheet && i < std::min<qsizetype>(20, sheet->rows.size()); ++i) {
        QStringList firstCells;
        for (qsizetype c = 0; c < std::min<qsizetype>(3, sheet->rows.at(i).size()); ++c)
            firstCells.append(sheet->rows.at(i).at(c).text);
        headerChoices.append(QString::number(sheet->rowNumbers.value(i)) + QStringLiteral(": ")
                             + firstCells.join(QStringLiteral(" / ")));
    }
    setChoices(m_headerRow, headerChoices, m_state.headerRow);
    QStringList columns{notImportedText};
    // When the header row lies outside the sheet, the lists hold only the entry for not importing.
    if (sheet && m_state.headerRow < sheet->rows.size()) {
        const QList<SpreadsheetCell>& header = sheet->rows.at(m_state.headerRow);
        for (qsizetype c = 0; c < header.size(); ++c)
            columns.append(QString::number(c + 1) + QStringLiteral(": ") + header.at(c).text);
    }
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        // A field without a mapping gives -1 and so shows entry 0. With five columns the list has
        // six entries: a mapping to column 4 selects entry 5, while column 5 would need entry 6
        // and falls back to entry 0. Only the display falls back; the stored mapping is left as it
        // is.
        const int mapped = m_state.mapping.value(importFields[std::size_t(i)], -1);
        setChoices(m_fields.at(i), columns, mapped + 1 < columns.size() ? mapped + 1 : 0);
        m_fields.at(i)->setEnabled(editable);
    }
    for (QWidget* choice : {static_cast<QWidget*>(m_sheet), static_cast<QWidget*>(m_headerRow),
                            static_cast<QWidget*>(m_allowMissingQuantity), static_cast<QWidget*>(m_allowMissingPrice),
                            static_cast<QWidget*>(m_createSuppliers), static_cast<QWidget*>(m_allPrimer)})
        choice->setEnabled(editable);
    // A mapped primer column decides the kind row by row, so the choice that applies to all rows,
    // and its hint, are hidden.
    const bool kindMapped = m_state.mapping.contains(ImportField::primer);
    m_allPrimer->setVisible(!kindMapped);
    m_allPrimerHint->setVisible(!kindMapped);

    m_failure->setVisible(rows.failure.has_value());
    m_failure->setText(rows.failure.value_or(QString()));
    m_rowsBox->setVisible(!rows.failure);
    // A failure concerns the table as a whole, so there are no rows to count or preview. The box
    // hidden just above covers the outdated summary.
    if (rows.failure)
        return;
    // The confirmed ids are passed in so that the counts follow the import. The same toSave figure
    // serves as the number to save and, once rows are frozen, as the number remaining.
    const PowderImportCounts counts = countPowderImportRows(rows.rows, m_state.confirmedIds);
    m_summary->setText(QStringLiteral("Do zapisu: ") + QString::number(counts.toSave) + QStringLiteral(" · duplikaty: ")
                       + QString::number(counts.duplicates) + QStringLiteral(" · błędy: ")
                       + QString::number(counts.errors));
    m_progressSummary->setVisible(m_state.frozenRows.has_value());
    m_progressSummary->setText(QStringLiteral("Nowe zapisy potwierdzone: ") + QString::number(m_state.newConfirmed)
                               + QStringLiteral(" · istniejące potwierdzone przez serwer: ")
                               + QString::number(m_state.existingConfirmed) + QStringLiteral(" · pozostało: ")
                               + QString::number(counts.toSave));
    m_skipInvalid->setVisible(counts.errors > 0);
    // Depends on busy alone and not on editable, so the choice to skip faulty rows can still be
    // changed between attempts.
    m_skipInvalid->setEnabled(!m_state.busy);
    m_start->setText(m_state.frozenRows ? QStringLiteral("Ponów pozostałe") : QStringLiteral("Sprawdź i importuj"));
    m_start->setEnabled(m_state.canStartImport(counts));
    m_saveResult->setEnabled(!m_state.busy);
    renderPreview(rows.rows);
}

// Shows the first 100 rows only: with 250 rows the list has 100 items and the note says 100 of
// 250. The limit is for display; saving and the CSV report work from the full list.
void PowderImportScreen::renderPreview(const QList<PowderImportRow>& rows)
{
    QList<QStringList> preview;
    for (qsizetype i = 0; i < std::min<qsizetype>(100, rows.size()); ++i)
        preview.append(m_state.previewLines(rows.at(i)));
    // Redraws are frequent, with one after each saved row, so the items are rebuilt only when some
    // visible line differs from what was last put in the list.
    if (preview != m_shownPreview) {
        m_shownPreview = preview;
        m_preview->clear();
        for (const QStringList& lines : preview)
            new QListWidgetItem(lines.join(QLatin1Char('\n')), m_preview);
    }
    m_preview->setVisible(!preview.isEmpty());
    m_more->setVisible(rows.size() > 100);
    m_more->setText(QStringLiteral("Podgląd pierwszych 100 z ") + QString::number(rows.size())
                    + QStringLiteral(" wierszy. Całość jest sprawdzana i uwzględniona w raporcie CSV."));
}

// Frames every job: it refuses a second one while the first runs, clears the old message, and
// unlocks the screen however the step ends. The step is taken by value so that it lives in this
// coroutine's frame; a lambda that is itself a coroutine reads its captures from that object after
// each wait.
QCoro::Task<void> PowderImportScreen::runBusy(std::function<QCoro::Task<void>()> step)
{
    // A refused call ends quietly, without a message and without starting the step.
    if (m_state.busy)
        co_return;
    QPointer<PowderImportScreen> self(this);
    m_state.busy = true;
    m_state.message.reset();
    render();
    // The text is held in a local first, because the dialog may be gone when the step fails and
    // the state may be touched only after the check of self.
    std::optional<QString> failure;
    try {
        QCoro::Task<void> running = step();
        co_await std::move(running);
    } catch (const std::exception& error) {
        // Exceptions derived from std::exception stop here and become text, so the steps can
        // simply throw to report a problem.
        failure = importFailureText(error);
    }
    if (!self)
        co_return;
    m_state.busy = false;
    if (failure)
        m_state.message = failure;
    render();
}

// Picks a file, checks its size, parses it on a worker and loads the result into the state. Each
// wait is followed by a check of self, since the dialog can be closed down meanwhile. Cancelling
// the picker ends the step without a message and leaves a table loaded earlier in place.
QCoro::Task<void> PowderImportScreen::chooseFile()
{
    QPointer<PowderImportScreen> self(this);
    QCoro::Task<void> step = runBusy([this, self]() -> QCoro::Task<void> {
        if (!m_services.pickFile)
            co_return;
        QCoro::Task<std::optional<PickedFile>> picking =
            m_services.pickFile({QStringLiteral("xlsx"), QStringLiteral("csv"), QStringLiteral("tsv")});
        const std::optional<PickedFile> file = co_await std::move(picking);
        if (!self || !file)
            co_return;
        const std::optional<qint64> length = file->length();
        // Runs before the file is read, so a file known to be too large is refused without loading
        // its bytes. When the length cannot be told, this check is skipped.
        if (length && *length > maxPowderImportFileBytes)
            throw StateError(QStringLiteral("Plik przekracza 10 MB."));
        // Unpacking and checking up to 10 MB takes longer than a frame: off the UI thread.
        const PickedFile picked = *file;
        // Copied here on the UI thread, like the picked file, so that the worker lambda captures
        // only its own values and never reaches into the dialog.
        const ImportSeparatorChoice separator = m_state.separator;
        QFuture<SpreadsheetWorkbook> reading = runOnWorker([picked, separator] {
            const std::optional<QByteArray> bytes = picked.readBytes();
            if (!bytes)
                throw StateError(QStringLiteral("Nie udało się odczytać pliku."));
            return readPowderImportFile(picked.name(), *bytes, separator);
        });
        SpreadsheetWorkbook workbook = co_await reading;
        if (!self)
            co_return;
        m_state.loadTable(std::move(workbook));
    });
    co_await std::move(step);
}

QCoro::Task<void> PowderImportScreen::saveTemplate()
{
    QCoro::Task<void> step = runBusy([this]() -> QCoro::Task<void> {
        if (!m_services.saveBytes)
            co_return;
        QCoro::Task<std::optional<QString>> saving = m_services.saveBytes(
            {QStringLiteral("csv")}, powderImportTemplateCsv(), QStringLiteral("Tinctoria-wzor-importu-farb.csv"));
        // The returned value is not used: only an exception leads to a message, and a save that
        // ends without one just unlocks the screen.
        co_await std::move(saving);
    });
    co_await std::move(step);
}

QCoro::Task<void> PowderImportScreen::saveResult()
{
    QCoro::Task<void> step = runBusy([this]() -> QCoro::Task<void> {
        if (!m_services.saveBytes)
            co_return;
        // Worked out again at this moment and in full, so the report also holds the rows beyond
        // the preview and marks them by the ids confirmed so far.
        const PowderImportRows rows = m_state.rows(m_store);
        QCoro::Task<std::optional<QString>> saving =
            m_services.saveBytes({QStringLiteral("csv")}, buildPowderImportResultCsv(rows.rows, m_state.confirmedIds),
                                 QStringLiteral("Tinctoria-wynik-importu-farb.csv"));
        co_await std::move(saving);
    });
    co_await std::move(step);
}

// Collects the rows still to save, asks for confirmation and hands them to saveRows(). The list is
// fixed before the question, so exactly the rows counted in the dialog are saved, even if the
// store changes while it is open.
QCoro::Task<void> PowderImportScreen::startImport()
{
    if (m_state.busy)
        co_return;
    QPointer<PowderImportScreen> self(this);
    const PowderImportRows rows = m_state.rows(m_store);
    if (rows.failure)
        co_return;
    QList<PowderImportRow> toSave;
    int errors = 0;
    for (const PowderImportRow& row : rows.rows) {
        // Errors are counted apart from the rows to save, because the confirmation states both
        // figures.
        if (row.hasProblems())
            ++errors;
        if (powderImportRowStatus(row, m_state.confirmedIds) == PowderImportRowStatus::toSave)
            toSave.append(row);
    }
    // Only the rows about to be saved are considered, so the question does not count suppliers
    // that occur solely in rows left out.
    const QStringList newSuppliers = PowderImportScreenState::newSupplierNames(toSave, m_store.data().paintSuppliers);
    ConfirmAnswers answers;
    answers.confirmText = QStringLiteral("Importuj nowe farby");
    answers.cancelText = QStringLiteral("Wróć");
    QCoro::Task<bool> asking = askToConfirm(new ConfirmDialog(
        window(), QStringLiteral("import-confirmation"), QStringLiteral("Zaimportować bazę farb?"),
        PowderImportScreenState::confirmationText(int(toSave.size()), int(newSuppliers.size()), errors), {}, answers));
    const bool confirmed = co_await std::move(asking);
    // busy is not set while the question is open, so another job may have started, and the account
    // or its rights may have changed. All of it is tested again before anything is frozen or
    // saved.
    if (!self || !confirmed || !m_state.hasAccess(m_store) || m_state.busy)
        co_return;
    // Happens only after a yes, so going back from the question leaves the mapping editable. On a
    // retry the first frozen list is kept.
    if (!m_state.frozenRows)
        m_state.frozenRows = rows.rows;
    QCoro::Task<void> step = runBusy([this, toSave]() -> QCoro::Task<void> { return saveRows(toSave); });
    co_await std::move(step);
}

// Saves strictly one row after another and stops at the first failure; rows confirmed before it
// stay recorded. The list is a parameter by value, so it lives in the coroutine's frame and the
// loop stays valid across the waits whatever happens to the dialog's state.
QCoro::Task<void> PowderImportScreen::saveRows(QList<PowderImportRow> toSave)
{
    QPointer<PowderImportScreen> self(this);
    for (const PowderImportRow& row : toSave) {
        if (!self)
            co_return;
        // Tested before each row because the account can change during any wait. It stands outside
        // the try block, so its text is not tied to a source row as a failed save is.
        if (!m_state.hasAccess(m_store))
            throw StateError(QStringLiteral("Zmieniono konto lub uprawnienia. Import zatrzymano."));
        bool inserted = false;
        try {
            QCoro::Task<bool> saving = m_store.importPowderCatalogRow(row.powder, row.supplierName);
            inserted = co_await std::move(saving);
        } catch (const std::exception& error) {
            // Adds the row's number in the source file, so the user can find the row at which the
            // import stopped. runBusy() then shows the text.
            throw StateError(powderImportStopText(row.sourceRow, importFailureText(error)));
        }
        if (!self)
            co_return;
        // Recorded for rows the server already had as well as for new ones, since neither needs
        // saving again. If two rows are inserted and one already existed, the counters read 2 and
        // 1 and three ids are confirmed.
        m_state.confirmedIds.insert(row.powder.id);
        if (inserted)
            ++m_state.newConfirmed;
        else
            ++m_state.existingConfirmed;
        render();
    }
}

} // namespace tinctoria
