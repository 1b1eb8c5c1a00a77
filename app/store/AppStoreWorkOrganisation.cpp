// Work organisation: the company's layout settings, order assignments, templates, coating measurements, the
// applicator register and the shop-floor workspace of an order. Each is one queued change.

#include "store/AppStore.h"

#include "store/PendingQueue.h"

#include "base/Clock.h"
#include "base/Ids.h"
#include "store/AppStoreRules.h"
#include "store/Texts.h"

namespace tinctoria {

namespace {

// Turns edits of company settings, assignments, templates, measurements, applicators and order
// workspaces into queued operations. A public method passes its arguments through runAsAction to a
// matching coroutine, which checks rights and data against m_data, throws StateError to refuse,
// builds the JSON payload and queues it with a callback that updates m_data. Checks come before
// queueing, so a refused change leaves neither an operation nor a local edit. Assignments and
// workspaces use the queue call that also reports whether the change was sent at once, since their
// local update is then skipped. Workspace saves pass through a chain first.
const QString chooseCompany = QStringLiteral("Wybierz lakiernię.");

// The records' own checks throw their Polish text as a format error; for the member it is a refusal to show.
template<typename Record>
void validateForMember(const Record& record)
{
    try {
        // Only FormatError is translated; another exception passes through unchanged. The message
        // is kept as it is, so the records' texts must be fit to show to a member.
        record.validate();
    } catch (const FormatError& error) {
        throw StateError(error.message());
    }
}

} // namespace

// ---- layout settings --------------------------------------------------------------------------------------------

QCoro::Task<std::optional<QString>> AppStore::saveMenuPreferences(MenuPreferences preferences)
{
    return runAsAction(&AppStore::saveMenuPreferencesNow, std::move(preferences));
}

QCoro::Task<void> AppStore::saveMenuPreferencesNow(MenuPreferences preferences)
{
    if (!isOwner())
        throw StateError(QStringLiteral("Tylko właściciel może zmieniać menu lakierni."));
    if (!m_data.companyId)
        throw StateError(chooseCompany);
    const QString company = *m_data.companyId;
    // One JSON value serves both the payload and the local update, so the settings held in m_data
    // are read back from exactly what was queued.
    const Json written = preferences.toJson();
    Json payload = Json::object();
    payload["company_id"] = json::utf8(company);
    payload["preferences"] = written;
    QList<NewOperation> operations{{QStringLiteral("menu_preferences"), std::move(payload)}};
    QCoro::Task<bool> queued = m_queue->queueChange(std::move(operations), [this, company, written] {
        // The company may have changed since the save was queued; without this check one company's
        // menu would be shown in another.
        if (isDisposed() || m_data.companyId != company)
            return;
        m_data.menuPreferences = MenuPreferences::fromJson(written);
    });
    co_await std::move(queued);
}

QCoro::Task<std::optional<QString>> AppStore::saveOrderFormPreferences(OrderFormPreferences preferences)
{
    return runAsAction(&AppStore::saveOrderFormPreferencesNow, std::move(preferences));
}

QCoro::Task<void> AppStore::saveOrderFormPreferencesNow(OrderFormPreferences preferences)
{
    if (!isOwner())
        throw StateError(QStringLiteral("Tylko właściciel może zmieniać wygląd zleceń."));
    if (!m_data.companyId)
        throw StateError(chooseCompany);
    Json payload = Json::object();
    payload["company_id"] = json::utf8(*m_data.companyId);
    payload["preferences"] = preferences.toJson();
    QList<NewOperation> operations{{QStringLiteral("order_form_preferences"), std::move(payload)}};
    QCoro::Task<bool> queued =
        m_queue->queueChange(std::move(operations), [this, preferences] { m_data.orderFormPreferences = preferences; });
    co_await std::move(queued);
}

// ---- assignments ------------------------------------------------------------------------------------------------

QCoro::Task<std::optional<QString>> AppStore::assignOrder(Order order, std::optional<OrderAssignee> assignee)
{
    return runAsAction(&AppStore::assignOrderNow, std::move(order), std::move(assignee));
}

QCoro::Task<void> AppStore::assignOrderNow(Order order, std::optional<OrderAssignee> assignee)
{
    if (!mayManageEmployees())
        throw StateError(QStringLiteral("Brak uprawnień do przydzielania zleceń."));
    // Decisions rest on the stored order, not on the caller's copy, which may be out of date. The
    // argument supplies only the id.
    const std::optional<Order> held = orderById(order.id);
    if (!held)
        throw StateError(QStringLiteral("Zlecenie nie jest dostępne."));
    if (held->isInternal && !isOwner() && !m_data.canManageInternalProduction)
        throw StateError(QStringLiteral("Brak dostępu do produkcji własnej."));
    // Stays empty when no assignee was passed, which means the order is to be unassigned.
    std::optional<OrderAssignee> member;
    if (assignee) {
        // The person is looked up by id in the stored team, so the name and the internal
        // production right come from there and not from the argument. With an empty stored team an
        // assignment is refused, but clearing one still works.
        for (const OrderAssignee& known : std::as_const(m_data.orderAssignees)) {
            if (known.id == assignee->id) {
                member = known;
                break;
            }
        }
        if (!member)
            throw StateError(QStringLiteral("Wybierz osobę z zespołu lakierni."));
        if (held->isInternal && !member->canInternal)
            throw StateError(QStringLiteral("Ta osoba nie ma dostępu do produkcji własnej."));
    }

    const std::optional<QString> company = m_data.companyId;
    const std::optional<OrderAssignment> current = assignmentForOrder(order.id);
    Json payload = Json::object();
    payload["target_company_id"] = json::value(company);
    payload["target_order_id"] = json::utf8(order.id);
    payload["assignee_user_id"] = member ? Json(json::utf8(member->id)) : Json();
    // Carries the assignment this change was based on. Moving an order from A to B sends B as the
    // assignee and A as the expected one; a first assignment sends null as expected, and clearing
    // sends null as the assignee.
    payload["expected_assignee_user_id"] = current ? Json(json::utf8(current->assignedUserId)) : Json();
    const QString orderId = order.id;
    QList<NewOperation> operations{{QStringLiteral("order_assignment"), std::move(payload)}};
    QCoro::Task<bool> queued = m_queue->queueChangeReportingSent(std::move(operations), [this, company, orderId,
                                                                                         member](bool sent) {
        // Sent at once, the server's row has already replaced the order's assignment.
        if (sent || isDisposed() || m_data.companyId != company)
            return;
        // Old entries are removed before the new one is added, so the order ends with at most one
        // assignment. Without a member the removal alone is the whole change.
        m_data.orderAssignments.removeIf([&orderId](const OrderAssignment& known) { return known.orderId == orderId; });
        if (member) {
            OrderAssignment assignment;
            assignment.orderId = orderId;
            assignment.assignedUserId = member->id;
            assignment.assignedName = member->name;
            assignment.assignedAt = Clock::nowLocal();
            m_data.orderAssignments.append(assignment);
        }
    });
    co_await std::move(queued);
}

// ---- templates --------------------------------------------------------------------------------------------------

QCoro::Task<std::optional<QString>> AppStore::saveOrderTemplate(OrderTemplate orderTemplate, bool archive)
{
    return runAsAction(&AppStore::saveOrderTemplateNow, std::move(orderTemplate), archive);
}

QCoro::Task<void> AppStore::saveOrderTemplateNow(OrderTemplate orderTemplate, bool archive)
{
    if (!isOwner())
        throw StateError(QStringLiteral("Tylko właściciel zarządza szablonami."));
    if (!m_data.companyId)
        throw StateError(chooseCompany);
    validateForMember(orderTemplate);
    // Ids with this prefix belong to the sample templates, which can't be saved or archived under
    // their own id; a copy needs a different one.
    if (orderTemplate.id.startsWith(QLatin1String("preset-")))
        throw StateError(QStringLiteral("Zapisz własną kopię przykładowego szablonu."));
    // Names must be unique among the stored templates, ignoring case and outer spaces: " Felgi "
    // clashes with "felgi". The template's own id is left out, so saving it again under the same
    // name passes. Archiving skips the check, because the name is then given up.
    if (!archive) {
        const QString name = orderTemplate.name.trimmed().toLower();
        for (const OrderTemplate& other : std::as_const(m_data.orderTemplates)) {
            if (other.id != orderTemplate.id && other.name.trimmed().toLower() == name)
                throw StateError(QStringLiteral("Szablon o tej nazwie już istnieje."));
        }
    }

    const QString company = *m_data.companyId;
    Json row = orderTemplate.toJson();
    // Added on top of the template's own fields; the same row is queued and later read back by the
    // callback.
    row["archived"] = archive;
    row["company_id"] = json::utf8(company);
    const QString templateId = orderTemplate.id;
    QList<NewOperation> operations{{QStringLiteral("order_template"), row}};
    QCoro::Task<bool> queued = m_queue->queueChange(std::move(operations), [this, company, templateId, archive, row] {
        if (isDisposed() || m_data.companyId != company)
            return;
        // Removing first makes one path serve new and edited templates. An edited template
        // therefore moves to the end of the list.
        rules::removeRecord(m_data.orderTemplates, templateId);
        // An archived template leaves the list; the refresh reads only the ones in use.
        if (!archive)
            m_data.orderTemplates.append(OrderTemplate::fromRow(row));
    });
    co_await std::move(queued);
}

// ---- coating measurements ---------------------------------------------------------------------------------------

QCoro::Task<std::optional<QString>> AppStore::appendCoatingMeasurement(Order order, CoatingMeasurement measurement)
{
    return runAsAction(&AppStore::appendCoatingMeasurementNow, std::move(order), std::move(measurement));
}

QCoro::Task<void> AppStore::appendCoatingMeasurementNow(Order order, CoatingMeasurement measurement)
{
    if (!isOwner() && !m_data.canEditOrders)
        throw StateError(QStringLiteral("Brak uprawnień do zapisania pomiaru."));
    validateForMember(measurement);
    const std::optional<Order> held = orderById(order.id);
    if (!held)
        throw StateError(texts::orderGone);
    if (held->isInternal && !isOwner() && !m_data.canManageInternalProduction)
        throw StateError(texts::internalProductionDenied);
    const Json written = measurement.toJson();
    // Runs before the limit check, so repeating a measurement already held still ends quietly when
    // the order has 100. The same id with different content is refused, which keeps a recorded
    // measurement from being overwritten.
    for (const CoatingMeasurement& existing : held->coatingMeasurements) {
        if (existing.id != measurement.id)
            continue;
        // The same measurement sent again (a double tap, a retry) is already kept.
        if (json::dump(existing.toJson()) == json::dump(written))
            co_return;
        throw StateError(QStringLiteral("Pomiar o tym identyfikatorze już istnieje."));
    }
    // With 99 entries one more is accepted and makes 100; the next new one is refused.
    if (held->coatingMeasurements.size() >= 100)
        throw StateError(QStringLiteral("Osiągnięto limit 100 zapisów pomiarowych dla tego zlecenia."));

    const std::optional<QString> company = m_data.companyId;
    Json payload = Json::object();
    payload["target_company_id"] = json::value(company);
    payload["target_order_id"] = json::utf8(order.id);
    payload["measurement"] = written;
    const QString orderId = order.id;
    QList<NewOperation> operations{{QStringLiteral("append_order_coating_measurement"), std::move(payload)}};
    QCoro::Task<bool> queued = m_queue->queueChange(std::move(operations), [this, company, orderId, measurement] {
        if (isDisposed() || m_data.companyId != company)
            return;
        rules::addCoatingMeasurement(m_data.orders, orderId, measurement);
    });
    co_await std::move(queued);
}

// ---- applicators --------------------------------------------------------------------------------------------------

QCoro::Task<std::optional<QString>> AppStore::addApplicator(Applicator applicator)
{
    return runAsAction(&AppStore::addApplicatorNow, std::move(applicator));
}

QCoro::Task<void> AppStore::addApplicatorNow(Applicator applicator)
{
    QCoro::Task<void> queued = queueRecordUpsert(
        QStringLiteral("applicators"), applicator.toRow(m_data.companyId.value_or(QString())), [this, applicator] {
            // Removed before it is appended, so adding an applicator whose id is already held
            // replaces the entry instead of doubling it.
            rules::removeRecord(m_data.applicators, applicator.id);
            m_data.applicators.append(applicator);
            rules::sortByName(m_data.applicators);
        });
    co_await std::move(queued);
    notify();
}

QCoro::Task<std::optional<QString>> AppStore::updateApplicator(Applicator applicator)
{
    return runAsAction(&AppStore::updateApplicatorNow, std::move(applicator));
}

QCoro::Task<void> AppStore::updateApplicatorNow(Applicator applicator)
{
    QCoro::Task<void> queued = queueRecordUpsert(
        QStringLiteral("applicators"), applicator.toRow(m_data.companyId.value_or(QString())), [this, applicator] {
            // Replaces the entry in place and stops at the first match. An id that is not held
            // adds nothing.
            for (Applicator& held : m_data.applicators) {
                if (held.id == applicator.id) {
                    held = applicator;
                    break;
                }
            }
            // The name may have changed, so the order of the list has to be restored after the
            // replacement.
            rules::sortByName(m_data.applicators);
        });
    co_await std::move(queued);
}

QCoro::Task<std::optional<QString>> AppStore::deleteApplicator(Applicator applicator)
{
    // The id alone is passed on; the other fields of the applicator play no part in the deletion.
    return runAsAction(&AppStore::deleteApplicatorNow, applicator.id);
}

QCoro::Task<void> AppStore::deleteApplicatorNow(QString applicatorId)
{
    QCoro::Task<void> queued = queueRecordDelete(QStringLiteral("applicators"), applicatorId, [this, applicatorId] {
        rules::removeRecord(m_data.applicators, applicatorId);
    });
    co_await std::move(queued);
}

// ---- the order's workspace ----------------------------------------------------------------------------------------

bool AppStore::mayUpdateOrderWork(const Order& order) const
{
    rules::WorkRights rights;
    rights.owner = isOwner();
    rights.canEditOrders = m_data.canEditOrders;
    rights.canManageInternalProduction = m_data.canManageInternalProduction;
    rights.canManageEmployees = m_data.canManageEmployees;
    return rules::mayUpdateOrderWork(order, rights, assignmentForOrder(order.id), currentUserId());
}

QCoro::Task<std::optional<QString>> AppStore::saveOrderWorkspace(Order order, Json changes, qint64 expectedRevision)
{
    // Goes through m_workspaceChangeChain before runAsAction, so the revision check belongs to the
    // step run in turn and reads the workspace held at that point, not at the time of the call.
    return runInTurn(m_workspaceChangeChain, &AppStore::saveOrderWorkspaceInTurn, std::move(order), std::move(changes),
                     expectedRevision);
}

QCoro::Task<std::optional<QString>> AppStore::saveOrderWorkspaceInTurn(Order order, Json changes,
                                                                       qint64 expectedRevision)
{
    return runAsAction(&AppStore::saveOrderWorkspaceNow, std::move(order), std::move(changes), expectedRevision);
}

QCoro::Task<void> AppStore::saveOrderWorkspaceNow(Order order, Json changes, qint64 expectedRevision)
{
    const std::optional<Order> held = orderById(order.id);
    if (!held || !mayUpdateOrderWork(*held))
        throw StateError(QStringLiteral("Brak uprawnień do zmiany zlecenia."));
    // Applies only when the changes contain work_status; other fields aren't tied to the accepted
    // status here.
    if (changes.is_object() && changes.contains("work_status") && held->status != OrderStatus::accepted)
        throw StateError(QStringLiteral("Pracę można zmieniać tylko przy przyjętym zleceniu."));
    const OrderWorkspace current = workspaceForOrder(order.id);
    // Worked out before queueing and captured by the callback, which stores this result instead of
    // applying the changes again.
    OrderWorkspace next = OrderWorkspace::applyChanges(current, changes);
    // The caller passes the revision it was showing. If it showed 6 and the store now holds 7, the
    // save is refused, so that newer data isn't overwritten; with 7 on both sides it goes on and
    // sends 7.
    if (current.revision != expectedRevision)
        throw StateError(
            QStringLiteral("Dane zmieniono na innym urządzeniu. Zamknij i otwórz ponownie okno zlecenia."));

    const QString company = m_data.companyId.value_or(QString());
    const QString principal = currentUserId();
    Json payload = Json::object();
    payload["company"] = json::utf8(company);
    payload["principal"] = json::utf8(principal);
    payload["order"] = json::utf8(order.id);
    // A fresh id for this save, so two saves with the same changes remain separate operations.
    payload["operation"] = json::utf8(generateUuid());
    payload["revision"] = current.revision;
    payload["changes"] = changes;
    QList<NewOperation> operations{{QStringLiteral("order_workspace"), std::move(payload)}};
    // The callback is mutable because it fills in the author and time on its captured copy, which
    // would otherwise be const.
    QCoro::Task<bool> queued =
        m_queue->queueChangeReportingSent(std::move(operations), [this, company, principal, next](bool sent) mutable {
            // A change made under one account must not reach the store of another that signed in meanwhile.
            if (isDisposed() || m_data.companyId != company || currentUserId() != principal)
                return;
            // Sent at once, the server's record (with its own revision) is already in place.
            if (sent)
                return;
            // These stand in for the server's record while the change waits. Without a stored
            // display name, the role is shown as the author.
            next.updatedName = m_data.memberDisplayName;
            if (next.updatedName.isEmpty())
                next.updatedName = isOwner() ? QStringLiteral("Właściciel") : QStringLiteral("Pracownik");
            next.updatedAt = Clock::nowUtc();
            // Stored by order id, so it replaces the workspace held for that order.
            m_data.orderWorkspace.insert(next.orderId, next);
        });
    co_await std::move(queued);
}

} // namespace tinctoria
