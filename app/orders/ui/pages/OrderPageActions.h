#pragma once

#include "orders/OrderPhotoSource.h"
#include "orders/ui/ContactServices.h"
#include "orders/ui/labels/LabelServices.h"

class QWidget;

namespace tinctoria::engine {
class FileDialogs;
} // namespace tinctoria::engine

namespace tinctoria {

class AppStore;
class OrderCardActions;
class OrderListScreen;

// Connects what an order page asks for (the new-order editor, templates, own production, the deadlines panel, the
// work-organisation menu and every action of its cards) to the dialogs and pages that carry it out.
// `labels` carries the plug-ins through which order labels and protocols are printed and labels shared; pictures for
// the new-order editor and the cards' add-photo action come from `photos`; "Brakujące farby" saves its CSV and the
// protocol preview its PDF through `fileDialogs`.
void connectOrderPageActions(OrderListScreen* screen, AppStore& store, ContactServices contact,
                             LabelServices labels = {}, PhotoSource photos = {},
                             engine::FileDialogs* fileDialogs = nullptr);

// The actions of order cards shown outside an order list (the release review, the task list), with the dialogs they
// open over `context`.
void connectOrderCardActions(OrderCardActions* actions, QWidget* context, AppStore& store, ContactServices contact,
                             LabelServices labels = {}, PhotoSource photos = {},
                             engine::FileDialogs* fileDialogs = nullptr);

} // namespace tinctoria
