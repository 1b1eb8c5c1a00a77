#pragma once

#include "orders/OrderPhotoSource.h"
#include "orders/ui/ContactServices.h"
#include "orders/ui/labels/LabelServices.h"

namespace tinctoria::engine {
class FileDialogs;
} // namespace tinctoria::engine

namespace tinctoria {

class AppStore;
class OrderListScreen;

// Connects what an order page asks for (the new-order editor, templates, own production, the deadlines panel and
// every action of its cards) to the dialogs that carry it out. Actions whose screens the program does not offer
// yet answer with the "in preparation" notice instead of doing nothing.
// `labels` carries the plug-ins through which order labels and protocols are printed and labels shared; pictures for
// the new-order editor and the cards' add-photo action come from `photos`; "Brakujące farby" saves its CSV and the
// protocol preview its PDF through `fileDialogs`.
void connectOrderPageActions(OrderListScreen* screen, AppStore& store, ContactServices contact,
                             LabelServices labels = {}, PhotoSource photos = {},
                             engine::FileDialogs* fileDialogs = nullptr);

} // namespace tinctoria
