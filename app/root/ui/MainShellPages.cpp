#include "root/ui/MainShellPages.h"

#include "engine/Printing.h"
#include "engine/Sharing.h"
#include "engine/UrlLauncher.h"

#include "account/ui/AccountPage.h"
#include "customers/ui/CustomersScreen.h"
#include "orders/ui/ContactServices.h"
#include "orders/ui/ImageFilePicker.h"
#include "orders/ui/labels/OrderQrScanScreen.h"
#include "orders/ui/labels/QrCodeView.h"
#include "orders/ui/list/OrderListScreen.h"
#include "orders/ui/pages/OrderPageActions.h"
#include "orders/ui/tasks/TeamTasksScreen.h"
#include "production/ui/ApplicatorsPage.h"
#include "production/ui/InstallationsScreen.h"
#include "production/ui/centre/ProductionCenterScreen.h"
#include "register/ui/InvoiceRegisterScreen.h"
#include "shell/ui/EmptyStateView.h"
#include "shell/ui/PageLayout.h"
#include "shell/ui/PickFileToOpen.h"
#include "shell/ui/SaveBytesAs.h"
#include "stock/ui/PaintStockScreen.h"
#include "stock/ui/SuppliersScreen.h"
#include "sync/ApplicationSupportFolder.h"

#include <QFileInfo>

namespace tinctoria {

namespace {

template<bool ownProduction>
QWidget* orderListPage(AppStore& store, const MenuPageContext& context)
{
    OrderListScreenServices services;
    services.views = context.services.orderListViews;
    services.contact = ContactServices::from(context.services.urlLauncher, context.services.sharing);
    const ContactServices contact = services.contact;
    auto* screen = new OrderListScreen(store, ownProduction, std::move(services), nullptr);
    const LabelServices labels{context.services.printing, context.services.sharing, context.services.labelPrinter};
    connectOrderPageActions(screen, store, contact, labels, photoSourceFor(context.services.fileDialogs),
                            context.services.fileDialogs);
    return screen;
}

// "Zadania zespołu" / "Moje zadania", whose order cards act as those of the order pages.
QWidget* teamTasksPage(AppStore& store, const MenuPageContext& context)
{
    const ContactServices contact = ContactServices::from(context.services.urlLauncher, context.services.sharing);
    const LabelServices labels{context.services.printing, context.services.sharing, context.services.labelPrinter};
    const PhotoSource photos = photoSourceFor(context.services.fileDialogs);
    engine::FileDialogs* fileDialogs = context.services.fileDialogs;
    OrderCardActionsWiring wiring = [&store, contact, labels, photos, fileDialogs](OrderCardActions* actions,
                                                                                   QWidget* parent) {
        connectOrderCardActions(actions, parent, store, contact, labels, photos, fileDialogs);
    };
    return new TeamTasksScreen(store, contact, std::move(wiring));
}

// The "Farby" page with the dialogs of this device: pictures for colour samples, files for the imports, the
// stocktakes and the supplier orders, and the mail program for the orders.
QWidget* paintStockPage(AppStore& store, const MenuPageContext& context)
{
    PaintStockServices services;
    services.pickImage = photoSourceFor(context.services.fileDialogs).pickImage;
    if (engine::FileDialogs* dialogs = context.services.fileDialogs) {
        services.pickFile = [dialogs](QStringList extensions) {
            return pickFileToOpen(*dialogs, std::move(extensions));
        };
        services.saveBytes = [dialogs](QStringList extensions, QByteArray bytes, QString name) {
            return saveBytesAs(*dialogs, std::move(extensions), std::move(bytes), std::move(name));
        };
    }
    services.stocktake = StocktakeServices{&applicationSupportFolder, services.saveBytes, context.services.printing};
    services.fileDialogs = context.services.fileDialogs;
    services.openUrl = ContactServices::from(context.services.urlLauncher, context.services.sharing).openUrl;
    return new PaintStockScreen(store, std::move(services));
}

// A document's PDF goes to this device's print dialog and sharing, a reminder to its mail and SMS programs.
RegisterDocumentOutputs registerDocumentOutputs(const ShellServices& shell)
{
    RegisterDocumentOutputs outputs = defaultRegisterDocumentOutputs();
    if (engine::Printing* printing = shell.printing) {
        outputs.print = [printing](QByteArray pdf, QString jobName) -> QCoro::Task<bool> {
            engine::PrintJob job;
            job.pdf = std::move(pdf);
            job.jobName = std::move(jobName);
            job.pageSizeMm = QSizeF(210, 297);
            QCoro::Task<bool> printed = printing->printWithDialog(std::move(job));
            co_return co_await std::move(printed);
        };
    }
    if (engine::Sharing* sharing = shell.sharing) {
        outputs.share = [sharing](QString path, QByteArray bytes, QString subject) -> QCoro::Task<void> {
            engine::SharedFile file;
            file.bytes = std::move(bytes);
            file.fileName = QFileInfo(path).fileName();
            file.mimeType = QStringLiteral("application/pdf");
            file.subject = std::move(subject);
            QCoro::Task<std::optional<QString>> shared = sharing->shareFile(std::move(file));
            co_await std::move(shared);
        };
    }
    if (engine::UrlLauncher* links = shell.urlLauncher)
        outputs.openLink = [links](const QUrl& url) { return links->launch(url); };
    return outputs;
}

// The "Faktury" page with this device's file dialogs: the open dialog for the company's logo and the save dialog
// for the files the send panel keeps (receipts, filed XML).
QWidget* invoiceRegisterPage(AppStore& store, const MenuPageContext& context)
{
    InvoiceRegisterServices services = defaultInvoiceRegisterServices();
    if (engine::FileDialogs* dialogs = context.services.fileDialogs) {
        services.pickFile = [dialogs](QStringList extensions) {
            return pickFileToOpen(*dialogs, std::move(extensions));
        };
        services.sendPanel.saveBytesAs = [dialogs](QStringList extensions, QByteArray bytes, QString name) {
            return saveBytesAs(*dialogs, std::move(extensions), std::move(bytes), std::move(name));
        };
    }
    services.outputs = registerDocumentOutputs(context.services);
    return new InvoiceRegisterScreen(store, std::nullopt, false, std::move(services));
}

// The production centre draws QR codes and reads batch labels with the order pages' own QR view and scan page.
ProductionCentreServices productionCentreServices(const MenuPageContext& context)
{
    ProductionCentreServices services;
    services.fileDialogs = context.services.fileDialogs;
    services.printing = context.services.printing;
    services.qrCode = [](const QString& text, int side, int padding) -> QWidget* {
        return new QrCodeView(text, side, padding);
    };
    services.scanBatchLabel = [](QWidget* page) { return showOrderQrScanScreen(page, true); };
    return services;
}

struct MenuPageEntry {
    int id;
    MenuPageFactory create;
};

// The one table from main-menu page id to the function that builds its screen, in menu order. A screen takes its
// page over by changing its row here, e.g. `{2, &storePage<CustomersScreen>}`, and the README's list of pages in
// preparation loses the page's line.
constexpr MenuPageEntry menuPageEntries[] = {
    {0, &pageInPreparation},          // Start
    {16, &teamTasksPage},             // Zadania zespołu / Moje zadania
    {2, &storePage<CustomersScreen>}, // Klienci
    {1, &orderListPage<false>},       // Zlecenia
    {11, &orderListPage<true>},       // Produkcja własna
    {15,
     [](AppStore& store, const MenuPageContext& context) -> QWidget* {
         return new InstallationsScreen(store, [open = context.openPage] { open(11); });
     }}, // Montaże
    {13,
     [](AppStore& store, const MenuPageContext& context) -> QWidget* {
         return new ProductionCenterScreen(store, productionCentreServices(context));
     }}, // Centrum produkcji
    {3,
     [](AppStore& store, const MenuPageContext& context) -> QWidget* {
         return paintStockPage(store, context);
     }},                      // Farby
    {14, &pageInPreparation}, // Asystent AI
    {10,
     [](AppStore& store, const MenuPageContext& context) -> QWidget* {
         return new SuppliersScreen(store, ContactServices::from(context.services.urlLauncher, nullptr).openUrl);
     }}, // Dostawcy
    {4,
     [](AppStore& store, const MenuPageContext& context) -> QWidget* {
         return new ApplicatorsPage(store, ContactServices::from(context.services.urlLauncher, nullptr).openUrl);
     }},                       // Aplikatory
    {12, &pageInPreparation},  // Błędy malowania
    {5, &pageInPreparation},   // Statystyki
    {9, &invoiceRegisterPage}, // Faktury
    {7, &pageInPreparation},   // Pomoc
    {6,
     [](AppStore& store, const MenuPageContext& context) -> QWidget* {
         return createAccountPage(store, nullptr,
                                  AccountPageServices{context.services.autoBackup, context.services.fileDialogs,
                                                      context.services.updates, context.services.testNotification});
     }}, // Konto
};

} // namespace

QWidget* pageInPreparation(AppStore&, const MenuPageContext& context)
{
    return new PageLayout(context.label, QString(), new EmptyStateView(QStringLiteral("inbox"), pageInPreparationText));
}

MenuPageFactory menuPageFactory(int pageId)
{
    for (const MenuPageEntry& entry : menuPageEntries) {
        if (entry.id == pageId)
            return entry.create;
    }
    return &pageInPreparation;
}

QWidget* createMenuPage(int pageId, AppStore& store, const MenuPageContext& context)
{
    return menuPageFactory(pageId)(store, context);
}

QList<int> placeholderMenuPages()
{
    QList<int> ids;
    for (const MenuPageEntry& entry : menuPageEntries) {
        if (entry.create == &pageInPreparation)
            ids.append(entry.id);
    }
    return ids;
}

} // namespace tinctoria
