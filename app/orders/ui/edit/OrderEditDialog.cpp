#include "orders/ui/edit/OrderEditDialog.h"

#include "base/Clock.h"
#include "base/StartDetached.h"
#include "base/Validation.h"
#include "invoices/ui/DatePickerDialog.h"
#include "orders/OrderWeight.h"
#include "orders/PricingPaintPlan.h"
#include "records/PaintConsumption.h"
#include "records/Powder.h"
#include "shell/ui/FormField.h"
#include "shell/ui/SnackBar.h"
#include "store/AppStore.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <tuple>

namespace tinctoria {

namespace {

constexpr int editContentWidth = 520;

QLabel* hintLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setProperty("textRole", QStringLiteral("hint"));
    label->setWordWrap(true);
    return label;
}

QLineEdit* numberField(const QString& name, const QString& text, QWidget* parent)
{
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    return edit;
}

// A switch tile: the checkbox with its title and a second line under it.
QCheckBox* switchTile(const QString& name, const QString& title, const QString& subtitle, bool on, QWidget* parent,
                      QVBoxLayout* column, QLabel** subtitleLabel = nullptr)
{
    auto* box = new QCheckBox(title, parent);
    box->setObjectName(name);
    box->setChecked(on);
    column->addWidget(box);
    QLabel* second = hintLabel(subtitle, parent);
    second->setContentsMargins(24, 0, 0, 0);
    column->addWidget(second);
    if (subtitleLabel)
        *subtitleLabel = second;
    return box;
}

// Two exclusive buttons in a row, the segmented choice of a billing mode.
std::pair<QPushButton*, QPushButton*> segmented(const QString& name, const QString& first, const QString& second,
                                                QWidget* parent, QVBoxLayout* column)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    auto* group = new QButtonGroup(parent);
    auto* a = new QPushButton(first, parent);
    auto* b = new QPushButton(second, parent);
    a->setObjectName(name + QStringLiteral("-a"));
    b->setObjectName(name + QStringLiteral("-b"));
    for (QPushButton* button : {a, b}) {
        button->setCheckable(true);
        button->setProperty("variant", QStringLiteral("outlined"));
        // The chosen segment is filled, so the mode in force reads at a glance.
        button->setStyleSheet(QStringLiteral("QPushButton:checked { background-color: #171E26; color: #FFFFFF; }"));
        group->addButton(button);
        row->addWidget(button, 1);
    }
    column->addLayout(row);
    return {a, b};
}

// A price field with its label above and unit after it.
QLineEdit* priceRow(const QString& name, QWidget* parent, QVBoxLayout* column, QLabel** label, QLabel** unit)
{
    *label = fieldCaption(QString(), parent);
    column->addWidget(*label);
    auto* row = new QHBoxLayout;
    QLineEdit* edit = numberField(name, QString(), parent);
    row->addWidget(edit, 1);
    *unit = new QLabel(parent);
    row->addWidget(*unit);
    column->addLayout(row);
    return edit;
}

QString paintText(const Powder& powder)
{
    return QStringLiteral("%1 • %2 (%3 kg)")
        .arg(powder.ralColor, powder.name, QString::number(powder.quantityKg, 'f', 2));
}

void fillPaints(QComboBox* box, const QString& emptyLabel, const QList<Powder>& powders,
                const std::optional<QString>& selected)
{
    box->clear();
    box->addItem(emptyLabel, QVariant());
    for (const Powder& powder : powders)
        box->addItem(paintText(powder), powder.id);
    const int index = selected ? box->findData(*selected) : 0;
    box->setCurrentIndex(std::max(0, index));
}

std::optional<QString> chosenPaint(const QComboBox* box)
{
    const QVariant data = box->currentData();
    if (!data.isValid() || data.toString().isEmpty())
        return std::nullopt;
    return data.toString();
}

QString kgText(double kg) { return QString::number(kg, 'f', 3); }

} // namespace

OrderEditDialog::OrderEditDialog(AppStore& store, Order order, QWidget* parent)
    : QDialog(parent)
    , m_store(store)
    , m_order(std::move(order))
    , m_form(orderEditFormFor(m_order, store.data()))
    , m_layerKg(store.estimatePowderKg(m_order.quantity, m_order.isWheelRenovation, m_order.areaM2))
{
    setObjectName(QStringLiteral("order-edit"));
    setWindowTitle(QStringLiteral("Edytuj ") + m_order.number);
    auto* outer = new QVBoxLayout(this);
    auto* heading = new QLabel(windowTitle(), this);
    heading->setProperty("textRole", QStringLiteral("title"));
    outer->addWidget(heading);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_content = new QWidget(scroll);
    m_content->setMaximumWidth(editContentWidth);
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 8, 0);
    column->setSpacing(6);

    // 1. the full form
    m_fullForm = new QPushButton(QStringLiteral("Pokaż pełny formularz"), m_content);
    m_fullForm->setObjectName(QStringLiteral("order-edit-full-form"));
    m_fullForm->setProperty("variant", QStringLiteral("text"));
    connect(m_fullForm, &QPushButton::clicked, this, [this] {
        m_form.showFullForm();
        refresh();
    });
    column->addWidget(m_fullForm, 0, Qt::AlignLeft);

    // 2. rim renovation
    m_wheelBox = new QWidget(m_content);
    auto* wheelColumn = new QVBoxLayout(m_wheelBox);
    wheelColumn->setContentsMargins(0, 0, 0, 0);
    auto* wheelHeading = new QLabel(QStringLiteral("Renowacja felg — jedna cena za sztukę"), m_wheelBox);
    wheelHeading->setStyleSheet(QStringLiteral("font-weight: bold;"));
    wheelColumn->addWidget(wheelHeading);
    m_stripping =
        switchTile(QStringLiteral("wheel-service-Odlakierowywanie felg"), QStringLiteral("Odlakierowywanie felg"),
                   QStringLiteral("Chemiczne usuwanie powłoki"), m_form.stripping, m_wheelBox, wheelColumn);
    m_cncTurning = switchTile(QStringLiteral("wheel-service-Toczenie CNC"), QStringLiteral("Toczenie CNC"),
                              QStringLiteral("W zakresie renowacji — bez osobnej dopłaty"), m_form.cncTurning,
                              m_wheelBox, wheelColumn);
    connect(m_stripping, &QCheckBox::toggled, this, [this](bool on) { m_form.stripping = on; });
    connect(m_cncTurning, &QCheckBox::toggled, this, [this](bool on) { m_form.cncTurning = on; });
    column->addWidget(m_wheelBox);

    // 3. who the order is for
    m_walkInBox = new QWidget(m_content);
    auto* walkInColumn = new QVBoxLayout(m_walkInBox);
    walkInColumn->setContentsMargins(0, 0, 0, 0);
    walkInColumn->addWidget(fieldCaption(QStringLiteral("Imię klienta *"), m_walkInBox));
    m_walkInName = new QLineEdit(m_form.walkInName, m_walkInBox);
    m_walkInName->setObjectName(QStringLiteral("order-walk-in-name"));
    m_walkInName->setMaxLength(120);
    walkInColumn->addWidget(m_walkInName);
    m_walkInNameError = fieldErrorLine(QStringLiteral("order-walk-in-name-error"), m_walkInBox);
    walkInColumn->addWidget(m_walkInNameError);
    walkInColumn->addWidget(fieldCaption(QStringLiteral("Telefon klienta *"), m_walkInBox));
    m_walkInPhone = new QLineEdit(m_form.walkInPhone, m_walkInBox);
    m_walkInPhone->setObjectName(QStringLiteral("order-walk-in-phone"));
    m_walkInPhone->setMaxLength(60);
    m_walkInPhone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    walkInColumn->addWidget(m_walkInPhone);
    m_walkInPhoneError = fieldErrorLine(QStringLiteral("order-walk-in-phone-error"), m_walkInBox);
    walkInColumn->addWidget(m_walkInPhoneError);
    connect(m_walkInName, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_form.walkInName = text;
        refresh();
    });
    connect(m_walkInPhone, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_form.walkInPhone = text;
        refresh();
    });
    column->addWidget(m_walkInBox);

    m_customerBox = new QWidget(m_content);
    auto* customerColumn = new QVBoxLayout(m_customerBox);
    customerColumn->setContentsMargins(0, 0, 0, 0);
    customerColumn->addWidget(fieldCaption(QStringLiteral("Klient"), m_customerBox));
    m_customer = new QComboBox(m_customerBox);
    m_customer->setObjectName(QStringLiteral("order-edit-customer"));
    for (const Customer& customer : store.data().customers)
        m_customer->addItem(customer.name, customer.id);
    m_customer->setCurrentIndex(m_customer->findData(m_form.customerId));
    connect(m_customer, &QComboBox::activated, this, [this](int index) {
        const QString id = m_customer->itemData(index).toString();
        if (!id.isEmpty())
            m_form.customerId = id;
    });
    customerColumn->addWidget(m_customer);
    column->addWidget(m_customerBox);

    // 4. deadline
    m_dueDate = new QPushButton(m_content);
    m_dueDate->setObjectName(QStringLiteral("order-edit-due-date"));
    m_dueDate->setProperty("variant", QStringLiteral("outlined"));
    connect(m_dueDate, &QPushButton::clicked, this, [this] {
        QCoro::Task<void> picking = pickDueDate();
        startDetached(std::move(picking), this);
    });
    column->addWidget(m_dueDate, 0, Qt::AlignLeft);

    // 5. weight
    m_weightBox = new QWidget(m_content);
    auto* weightColumn = new QVBoxLayout(m_weightBox);
    weightColumn->setContentsMargins(0, 0, 0, 0);
    weightColumn->addWidget(fieldCaption(QStringLiteral("Waga zlecenia"), m_weightBox));
    auto* weightRow = new QHBoxLayout;
    m_weight = numberField(QStringLiteral("order-weight-kg"), m_form.weightText, m_weightBox);
    weightRow->addWidget(m_weight, 1);
    weightRow->addWidget(new QLabel(QStringLiteral("kg"), m_weightBox));
    weightColumn->addLayout(weightRow);
    weightColumn->addWidget(
        hintLabel(QStringLiteral("Opcjonalnie. Łączna waga elementów, np. przed ocynkiem."), m_weightBox));
    m_weightError = fieldErrorLine(QStringLiteral("order-weight-kg-error"), m_weightBox);
    weightColumn->addWidget(m_weightError);
    connect(m_weight, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_form.weightText = text;
        refresh();
    });
    column->addWidget(m_weightBox);

    // 6.–8. painting price and the two surface services
    buildPaintingBlock();
    column->addWidget(m_paintingBox);
    m_surfacePreparation = buildService(
        QStringLiteral("order-surface-preparation"), QStringLiteral("Przygotowanie elementu / szlifowanie ocynku"),
        QStringLiteral("Szlifowanie i przygotowanie powierzchni przed piaskowaniem"), &m_form.surfacePreparationOn,
        &m_form.surfacePreparationMode, &m_form.surfacePreparationRateText, &m_form.surfacePreparationHoursText);
    column->addWidget(m_surfacePreparation.box);
    m_sandblasting =
        buildService(QStringLiteral("order-sandblasting"), QStringLiteral("Piaskowanie"),
                     QStringLiteral("Oczyszczenie powierzchni przed malowaniem"), &m_form.sandblastingOn,
                     &m_form.sandblastingMode, &m_form.sandblastingRateText, &m_form.sandblastingHoursText);
    column->addWidget(m_sandblasting.box);

    // 9.–12. paint layers
    buildLayers();
    column->addWidget(m_primer.box);
    column->addWidget(m_topcoat.box);
    column->addWidget(m_clearcoat.box);
    m_paintWarnings = new QLabel(m_content);
    m_paintWarnings->setObjectName(QStringLiteral("order-edit-paint-warnings"));
    m_paintWarnings->setWordWrap(true);
    m_paintWarnings->setTextFormat(Qt::RichText);
    m_paintWarnings->setStyleSheet(QStringLiteral("background: #FFF4D6; border: 1px solid #FFBD00; border-radius: "
                                                  "8px; padding: 8px;"));
    column->addWidget(m_paintWarnings);

    // 13. VAT
    m_vatBox = new QWidget(m_content);
    auto* vatColumn = new QVBoxLayout(m_vatBox);
    vatColumn->setContentsMargins(0, 0, 0, 0);
    m_addVat = switchTile(QStringLiteral("order-add-vat"), QStringLiteral("Dolicz VAT 23%"), QString(), m_form.addVat,
                          m_vatBox, vatColumn, &m_vatHint);
    connect(m_addVat, &QCheckBox::toggled, this, [this](bool on) {
        m_form.addVat = on;
        refresh();
    });
    column->addWidget(m_vatBox);

    // 14. notes
    m_notesBox = new QWidget(m_content);
    auto* notesColumn = new QVBoxLayout(m_notesBox);
    notesColumn->setContentsMargins(0, 0, 0, 0);
    notesColumn->addWidget(fieldCaption(QStringLiteral("Uwagi do zlecenia"), m_notesBox));
    m_notes = new QPlainTextEdit(m_form.notesText, m_notesBox);
    m_notes->setObjectName(QStringLiteral("order-edit-notes"));
    const int line = m_notes->fontMetrics().lineSpacing();
    m_notes->setMinimumHeight(3 * line + 16);
    m_notes->setMaximumHeight(6 * line + 16);
    connect(m_notes, &QPlainTextEdit::textChanged, this, [this] { m_form.notesText = m_notes->toPlainText(); });
    notesColumn->addWidget(m_notes);
    column->addWidget(m_notesBox);

    // 15. elements
    column->addWidget(hintLabel(
        QStringLiteral("Nazwy, ilości, powierzchnie i kolory zmienisz przez menu elementów w szczegółach zlecenia."),
        m_content));
    auto* items = new QPushButton(QStringLiteral("Edytuj elementy zlecenia"), m_content);
    items->setObjectName(QStringLiteral("order-edit-items"));
    items->setProperty("variant", QStringLiteral("outlined"));
    connect(items, &QPushButton::clicked, this, [this] {
        if (!m_saving)
            done(editItemsResult);
    });
    column->addWidget(items, 0, Qt::AlignLeft);
    column->addStretch(1);

    scroll->setWidget(m_content);
    outer->addWidget(scroll, 1);

    m_error = fieldErrorLine(QStringLiteral("order-edit-error"), this);
    outer->addWidget(m_error);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Anuluj"), this);
    m_cancel->setObjectName(QStringLiteral("order-edit-cancel"));
    m_cancel->setProperty("variant", QStringLiteral("text"));
    buttons->addWidget(m_cancel);
    m_save = new QPushButton(QStringLiteral("Zapisz zmiany"), this);
    m_save->setObjectName(QStringLiteral("order-edit-save"));
    m_save->setProperty("variant", QStringLiteral("filled"));
    m_save->setDefault(true);
    buttons->addWidget(m_save);
    outer->addLayout(buttons);
    connect(m_cancel, &QPushButton::clicked, this, &OrderEditDialog::reject);
    connect(m_save, &QPushButton::clicked, this, [this] {
        QCoro::Task<void> saving = save();
        startDetached(std::move(saving), this);
    });

    refresh();
    setMinimumWidth(340);
    resize(editContentWidth + 56, 720);
}

void OrderEditDialog::buildPaintingBlock()
{
    m_paintingBox = new QWidget(m_content);
    auto* column = new QVBoxLayout(m_paintingBox);
    column->setContentsMargins(0, 0, 0, 0);
    const bool wheel = m_form.wheelOrder;
    std::tie(m_paintingModeA, m_paintingModeB) =
        segmented(QStringLiteral("order-painting-mode"),
                  wheel ? QStringLiteral("Za komplet (4 felgi)") : QStringLiteral("Malowanie za m²"),
                  wheel ? QStringLiteral("Za felgę") : QStringLiteral("Malowanie za sztukę"), m_paintingBox, column);
    const QString modeA = wheel ? QStringLiteral("set") : QStringLiteral("m2");
    connect(m_paintingModeA, &QPushButton::clicked, this, [this, modeA] {
        m_form.setPaintingMode(modeA);
        m_paintingPrice->setText(m_form.paintingPriceText);
        refresh();
    });
    connect(m_paintingModeB, &QPushButton::clicked, this, [this] {
        m_form.setPaintingMode(QStringLiteral("item"));
        m_paintingPrice->setText(m_form.paintingPriceText);
        refresh();
    });
    m_paintingPrice =
        priceRow(QStringLiteral("order-painting-price"), m_paintingBox, column, &m_paintingLabel, &m_paintingUnit);
    m_paintingPrice->setText(m_form.paintingPriceText);
    connect(m_paintingPrice, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_form.paintingPriceText = text;
        refresh();
    });
    m_paintingHint = hintLabel(QString(), m_paintingBox);
    column->addWidget(m_paintingHint);
}

OrderEditDialog::ServiceWidgets OrderEditDialog::buildService(const QString& name, const QString& title,
                                                              const QString& subtitle, bool* on, QString* mode,
                                                              QString* rate, QString* hours)
{
    ServiceWidgets w;
    w.box = new QWidget(m_content);
    auto* column = new QVBoxLayout(w.box);
    column->setContentsMargins(0, 0, 0, 0);
    w.on = switchTile(name, title, subtitle, *on, w.box, column);
    w.pricing = new QWidget(w.box);
    auto* pricing = new QVBoxLayout(w.pricing);
    pricing->setContentsMargins(24, 0, 0, 0);
    std::tie(w.perM2, w.perHour) = segmented(name + QStringLiteral("-mode"), QStringLiteral("Za m²"),
                                             QStringLiteral("Za godzinę"), w.pricing, pricing);
    w.rate = priceRow(name + QStringLiteral("-rate"), w.pricing, pricing, &w.rateLabel, &w.rateUnit);
    w.rate->setText(*rate);
    w.hoursRow = new QWidget(w.pricing);
    auto* hoursColumn = new QVBoxLayout(w.hoursRow);
    hoursColumn->setContentsMargins(0, 0, 0, 0);
    hoursColumn->addWidget(fieldCaption(QStringLiteral("Liczba godzin *"), w.hoursRow));
    auto* hoursRow = new QHBoxLayout;
    w.hours = numberField(name + QStringLiteral("-hours"), *hours, w.hoursRow);
    hoursRow->addWidget(w.hours, 1);
    hoursRow->addWidget(new QLabel(QStringLiteral("godz."), w.hoursRow));
    hoursColumn->addLayout(hoursRow);
    pricing->addWidget(w.hoursRow);
    column->addWidget(w.pricing);

    // Another mode keeps the rate text: only its meaning changes.
    connect(w.on, &QCheckBox::toggled, this, [this, on](bool value) {
        *on = value;
        refresh();
    });
    connect(w.perM2, &QPushButton::clicked, this, [this, mode] {
        *mode = QStringLiteral("m2");
        refresh();
    });
    connect(w.perHour, &QPushButton::clicked, this, [this, mode] {
        *mode = QStringLiteral("hour");
        refresh();
    });
    connect(w.rate, &QLineEdit::textEdited, this, [this, rate](const QString& text) {
        *rate = text;
        refresh();
    });
    connect(w.hours, &QLineEdit::textEdited, this, [this, hours](const QString& text) {
        *hours = text;
        refresh();
    });
    return w;
}

void OrderEditDialog::buildLayers()
{
    const QList<Powder>& powders = m_store.data().powders;
    struct LayerRow {
        LayerWidgets* widgets;
        QString name;
        QString title;
        QString subtitle;
        QString modeM2;
        QString modeItem;
        QString pickerLabel;
        QString emptyLabel;
        QString noPaint;
        QList<Powder> offered;
        std::optional<QString> selected;
    };
    const bool wheel = m_form.wheelOrder;
    const QList<LayerRow> layerRows{
        {&m_primer, QStringLiteral("order-primer"), QStringLiteral("Malowanie z podkładem"),
         QStringLiteral("Dodatkowa warstwa przed kolorem"), QStringLiteral("Podkład za m²"),
         QStringLiteral("Podkład za sztukę"), QStringLiteral("Farba podkładowa z magazynu"),
         QStringLiteral("Przypiszę farbę później"), QStringLiteral("Podkład możesz przypisać później."),
         primerPowders(powders), m_form.primerPowderId},
        {&m_topcoat, QStringLiteral("order-topcoat"), QString(), QString(), QString(), QString(),
         QStringLiteral("Farba nawierzchniowa z magazynu"),
         wheel ? QStringLiteral("Przypiszę później") : QStringLiteral("Przypiszę farbę później"),
         QStringLiteral("Farbę możesz przypisać później."), topcoatPowders(powders), m_form.topcoatPowderId},
        {&m_clearcoat, QStringLiteral("order-clearcoat"), QStringLiteral("Lakier bezbarwny (klar)"),
         QStringLiteral("Dodatkowa warstwa po kolorze"), QStringLiteral("Klar za m²"), QStringLiteral("Klar za sztukę"),
         QStringLiteral("Klar z magazynu"), QStringLiteral("Przypiszę farbę później"),
         QStringLiteral("Klar możesz przypisać później."), clearcoatPowders(powders), m_form.clearcoatPowderId},
    };
    for (const LayerRow& layer : layerRows) {
        LayerWidgets& w = *layer.widgets;
        w.box = new QWidget(m_content);
        auto* column = new QVBoxLayout(w.box);
        column->setContentsMargins(0, 4, 0, 0);
        const bool topcoat = layer.widgets == &m_topcoat;
        if (topcoat) {
            m_colourPainting = switchTile(
                QStringLiteral("wheel-service-Malowanie kolorem"), QStringLiteral("Malowanie kolorem"),
                QStringLiteral("W zakresie renowacji — bez osobnej dopłaty"), m_form.colourPainting, w.box, column);
            m_colourPainting->setVisible(wheel);
            column->itemAt(column->count() - 1)->widget()->setVisible(wheel); // its second line
            connect(m_colourPainting, &QCheckBox::toggled, this, [this](bool on) {
                m_form.setColourPainting(on);
                if (!on)
                    m_topcoat.paint->setCurrentIndex(0);
                refresh();
            });
        } else {
            w.on = switchTile(layer.name, layer.title, layer.subtitle,
                              layer.widgets == &m_primer ? m_form.primerOn : m_form.clearcoatOn, w.box, column);
            w.pricing = new QWidget(w.box);
            auto* pricing = new QVBoxLayout(w.pricing);
            pricing->setContentsMargins(24, 0, 0, 0);
            std::tie(w.perM2, w.perItem) =
                segmented(layer.name + QStringLiteral("-mode"), layer.modeM2, layer.modeItem, w.pricing, pricing);
            w.price = priceRow(layer.name + QStringLiteral("-price"), w.pricing, pricing, &w.priceLabel, &w.priceUnit);
            w.price->setText(layer.widgets == &m_primer ? m_form.primerPriceText : m_form.clearcoatPriceText);
            w.total = hintLabel(QString(), w.pricing);
            pricing->addWidget(w.total);
            column->addWidget(w.pricing);
        }
        w.pickerLabel = fieldCaption(layer.pickerLabel, w.box);
        column->addWidget(w.pickerLabel);
        w.paint = new QComboBox(w.box);
        w.paint->setObjectName(layer.name + QStringLiteral("-paint"));
        fillPaints(w.paint, layer.emptyLabel, layer.offered, layer.selected);
        column->addWidget(w.paint);
        w.noPaint = hintLabel(layer.noPaint, w.box);
        column->addWidget(w.noPaint);
        w.planned = hintLabel(QString(), w.box);
        column->addWidget(w.planned);
    }

    connect(m_primer.on, &QCheckBox::toggled, this, [this](bool on) {
        m_form.primerOn = on;
        refresh();
    });
    connect(m_clearcoat.on, &QCheckBox::toggled, this, [this](bool on) {
        m_form.clearcoatOn = on;
        refresh();
    });
    connect(m_primer.perM2, &QPushButton::clicked, this, [this] {
        m_form.setPrimerMode(QStringLiteral("m2"));
        m_primer.price->setText(m_form.primerPriceText);
        refresh();
    });
    connect(m_primer.perItem, &QPushButton::clicked, this, [this] {
        m_form.setPrimerMode(QStringLiteral("item"));
        m_primer.price->setText(m_form.primerPriceText);
        refresh();
    });
    connect(m_clearcoat.perM2, &QPushButton::clicked, this, [this] {
        m_form.setClearcoatMode(QStringLiteral("m2"));
        m_clearcoat.price->setText(m_form.clearcoatPriceText);
        refresh();
    });
    connect(m_clearcoat.perItem, &QPushButton::clicked, this, [this] {
        m_form.setClearcoatMode(QStringLiteral("item"));
        m_clearcoat.price->setText(m_form.clearcoatPriceText);
        refresh();
    });
    connect(m_primer.price, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_form.primerPriceText = text;
        refresh();
    });
    connect(m_clearcoat.price, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_form.clearcoatPriceText = text;
        refresh();
    });
    connect(m_primer.paint, &QComboBox::activated, this, [this] {
        m_form.primerPowderId = chosenPaint(m_primer.paint);
        refresh();
    });
    connect(m_topcoat.paint, &QComboBox::activated, this, [this] {
        m_form.topcoatPowderId = chosenPaint(m_topcoat.paint);
        refresh();
    });
    connect(m_clearcoat.paint, &QComboBox::activated, this, [this] {
        m_form.clearcoatPowderId = chosenPaint(m_clearcoat.paint);
        refresh();
    });
}

void OrderEditDialog::refreshService(ServiceWidgets& w, bool shown, bool pricesShown, bool on, const QString& mode)
{
    w.box->setVisible(shown);
    const bool hourly = mode == QLatin1String("hour");
    w.pricing->setVisible(on && pricesShown);
    w.perM2->setChecked(!hourly);
    w.perHour->setChecked(hourly);
    w.rateLabel->setText(hourly ? QStringLiteral("Stawka netto za godzinę *") : QStringLiteral("Stawka netto za m² *"));
    w.rateUnit->setText(hourly ? QStringLiteral("zł/godz.") : QStringLiteral("zł/m²"));
    w.hoursRow->setVisible(hourly);
}

void OrderEditDialog::refresh()
{
    const Order& order = m_order;
    const bool wheel = m_form.wheelOrder;
    const bool prices = m_form.showsPrices();
    m_fullForm->setVisible(m_form.showsFullFormButton());
    m_wheelBox->setVisible(wheel);
    m_walkInBox->setVisible(m_form.walkIn);
    m_customerBox->setVisible(!m_form.walkIn && !m_form.internal);
    const bool walkInErrors = m_form.walkIn && m_form.walkInErrorsShown;
    m_walkInNameError->setText(QStringLiteral("Podaj imię klienta"));
    m_walkInNameError->setVisible(walkInErrors && m_form.walkInName.trimmed().isEmpty());
    m_walkInPhoneError->setText(QStringLiteral("Podaj telefon klienta"));
    m_walkInPhoneError->setVisible(walkInErrors && m_form.walkInPhone.trimmed().isEmpty());

    m_dueDate->setVisible(m_form.showsDeadline(order));
    m_dueDate->setText(
        m_form.dueAt ? QString(QStringLiteral("Termin: ")
                               + m_form.dueAt->toLocal().toDateTime().date().toString(QStringLiteral("dd.MM.yyyy")))
                     : QStringLiteral("Termin: nie ustalono"));

    m_weightBox->setVisible(m_form.showsWeight(order));
    const std::optional<QString> weightMessage =
        m_form.weightErrorShown ? validateWeightKg(m_form.weightText) : std::nullopt;
    m_weightError->setText(weightMessage.value_or(QString()));
    m_weightError->setVisible(weightMessage.has_value());

    // Painting price
    m_paintingBox->setVisible(prices);
    const bool set = m_form.paintingMode == QLatin1String("set");
    const bool perM2 = m_form.paintingMode == QLatin1String("m2");
    m_paintingModeA->setChecked(wheel ? set : perM2);
    m_paintingModeB->setChecked(wheel ? !set : !perM2);
    const QString area = QString::number(order.areaM2, 'f', 2);
    const QString pieces = QString::number(order.quantity);
    if (wheel && set) {
        m_paintingLabel->setText(QStringLiteral("Cena renowacji za komplet (4 felgi)"));
        m_paintingUnit->setText(QStringLiteral("zł/kompl."));
        m_paintingHint->setText(QStringLiteral("%1 kompl. × stawka; niepełny komplet proporcjonalnie")
                                    .arg(QString::number(double(order.quantity) / 4.0, 'f', 2)));
    } else if (wheel) {
        m_paintingLabel->setText(QStringLiteral("Cena całej renowacji za felgę"));
        m_paintingUnit->setText(perM2 ? QStringLiteral("zł/m²") : QStringLiteral("zł/szt."));
        m_paintingHint->setText(perM2 ? QString(area + QStringLiteral(" m² × stawka"))
                                      : QString(pieces + QStringLiteral(" szt. × stawka")));
    } else if (perM2) {
        m_paintingLabel->setText(QStringLiteral("Cena malowania za m²"));
        m_paintingUnit->setText(QStringLiteral("zł/m²"));
        m_paintingHint->setText(area + QStringLiteral(" m² × stawka"));
    } else {
        m_paintingLabel->setText(QStringLiteral("Cena malowania za sztukę"));
        m_paintingUnit->setText(QStringLiteral("zł/szt."));
        m_paintingHint->setText(pieces + QStringLiteral(" szt. × stawka"));
    }

    refreshService(m_surfacePreparation, m_form.showsSurfacePreparation(order), prices, m_form.surfacePreparationOn,
                   m_form.surfacePreparationMode);
    refreshService(m_sandblasting, m_form.showsSandblasting(order), prices && !wheel, m_form.sandblastingOn,
                   m_form.sandblastingMode);

    // Layers
    const QList<Powder>& powders = m_store.data().powders;
    const QString plannedKg = kgText(m_layerKg);
    struct LayerState {
        LayerWidgets* w;
        bool shown;
        bool on;
        const QString* mode;
        const QString* priceText;
        bool hasOffer;
        QString itemLabel, m2Label, plannedText;
    };
    const QList<LayerState> layers{
        {&m_primer, m_form.showsPrimer(order), m_form.primerOn, &m_form.primerMode, &m_form.primerPriceText,
         !primerPowders(powders).isEmpty(), QStringLiteral("Cena podkładu za sztukę"),
         QStringLiteral("Cena podkładu za m²"), QStringLiteral("Planowane zużycie podkładu: %1 kg")},
        {&m_clearcoat, m_form.showsClearcoat(order), m_form.clearcoatOn, &m_form.clearcoatMode,
         &m_form.clearcoatPriceText, !clearcoatPowders(powders).isEmpty(), QStringLiteral("Cena klaru za sztukę"),
         QStringLiteral("Cena klaru za m²"), QStringLiteral("Planowane zużycie klaru: %1 kg")},
    };
    for (const LayerState& layer : layers) {
        LayerWidgets& w = *layer.w;
        w.box->setVisible(layer.shown);
        const bool perItem = *layer.mode == QLatin1String("item");
        w.pricing->setVisible(layer.on && !wheel && prices);
        w.perM2->setChecked(!perItem);
        w.perItem->setChecked(perItem);
        w.priceLabel->setText(perItem ? layer.itemLabel : layer.m2Label);
        w.priceUnit->setText(perItem ? QStringLiteral("zł/szt.") : QStringLiteral("zł/m²"));
        const double price = parseDecimal(*layer.priceText).value_or(0.0);
        const double total = perItem ? double(order.quantity) * price : order.areaM2 * price;
        w.total->setText(QStringLiteral("Razem: %1 zł").arg(QString::number(total, 'f', 2)));
        w.pickerLabel->setVisible(layer.on);
        w.paint->setVisible(layer.on);
        w.noPaint->setVisible(layer.on && !layer.hasOffer);
        w.planned->setText(layer.plannedText.arg(plannedKg));
        w.planned->setVisible(layer.on && !wheel);
    }

    m_topcoat.box->setVisible(m_form.showsTopcoat(order));
    const bool topcoatPicker = !wheel || m_form.colourPainting;
    m_topcoat.paint->setVisible(topcoatPicker);
    m_topcoat.pickerLabel->setVisible(topcoatPicker);
    m_topcoat.noPaint->setVisible(m_form.colourPainting && topcoatPowders(powders).isEmpty());
    m_topcoat.planned->setText(QStringLiteral("Planowane zużycie farby: %1 kg").arg(plannedKg));
    m_topcoat.planned->setVisible(!wheel);

    // Paint the stock cannot cover, or layers without a paint
    const bool warningsShown =
        wheel || m_form.layout.topcoat || m_form.primerOn || m_form.clearcoatOn || order.reservedPowderId.has_value();
    PaintPlanRequest plan;
    plan.requiresTopcoat = wheel ? m_form.colourPainting : order.requiresTopcoat;
    plan.requiresPrimer = m_form.primerOn;
    plan.requiresClearcoat = m_form.clearcoatOn;
    plan.topcoatPowderId = m_form.topcoatPowderId;
    plan.primerPowderId = m_form.primerPowderId;
    plan.clearcoatPowderId = m_form.clearcoatPowderId;
    if (wheel)
        plan.plannedKg = m_layerKg;
    plan.areaM2 = order.areaM2;
    plan.powderKgPerM2 = m_store.data().powderKgPerM2;
    const QList<PaintPlanRow> rows = warningsShown ? planPaintConsumption(plan, powders) : QList<PaintPlanRow>{};
    QStringList lines{QStringLiteral("<b>Niski stan farby</b>")};
    for (const PaintPlanRow& row : rows)
        lines.append(describePaintAvailability(row).toHtmlEscaped());
    lines.append(QStringLiteral("Możesz zapisać zlecenie. Przypisz farbę lub uzupełnij magazyn przed malowaniem."));
    m_paintWarnings->setText(lines.join(QStringLiteral("<br>")));
    m_paintWarnings->setVisible(!rows.isEmpty());

    m_vatBox->setVisible(prices);
    m_vatHint->setText(m_form.addVat ? QStringLiteral("Cena końcowa będzie brutto")
                                     : QStringLiteral("Pozostaje cena netto"));
    m_notesBox->setVisible(m_form.showsNotes(order));
}

QString OrderEditDialog::errorText() const { return m_error->isVisible() ? m_error->text() : QString(); }

void OrderEditDialog::setDueDate(const QDate& day)
{
    m_form.dueAt = Instant::fromLocalFields(day.year(), day.month(), day.day());
    refresh();
}

void OrderEditDialog::reject()
{
    if (m_saving)
        return;
    QDialog::reject();
}

void OrderEditDialog::showError(const QString& text)
{
    m_error->setText(text);
    m_error->setVisible(!text.isEmpty());
}

void OrderEditDialog::setSaving(bool saving)
{
    m_saving = saving;
    m_save->setEnabled(!saving);
    m_cancel->setEnabled(!saving);
}

QCoro::Task<void> OrderEditDialog::pickDueDate()
{
    const DayRange range = dueDatePickerRange(m_order, m_form.dueAt, Clock::nowUtc());
    QPointer<OrderEditDialog> self = this;
    QCoro::Task<std::optional<QDate>> picking = showDatePickerDialog(this, range.first, range.initial, range.last);
    const std::optional<QDate> picked = co_await std::move(picking);
    if (self && picked)
        setDueDate(*picked);
}

QCoro::Task<void> OrderEditDialog::save()
{
    if (m_saving)
        co_return;
    const OrderEditSubmission submission = submitOrderEdit(m_form, m_order, m_layerKg);
    refresh();
    switch (submission.stop) {
    case OrderEditSubmission::Stop::weight:
    case OrderEditSubmission::Stop::walkIn:
        co_return;
    case OrderEditSubmission::Stop::amounts:
        showSnackBar(this, amountsInvalidNotice);
        co_return;
    case OrderEditSubmission::Stop::none:
        break;
    }
    showError(QString());
    setSaving(true);
    QPointer<OrderEditDialog> self = this;
    QCoro::Task<std::optional<QString>> saving = m_store.saveOrderEdits(m_order, submission.edits);
    const std::optional<QString> error = co_await std::move(saving);
    if (!self)
        co_return;
    setSaving(false);
    if (error) {
        showError(*error);
        co_return;
    }
    accept();
}

} // namespace tinctoria
