/*
 * Runs the in-app purchases of one application: it stores payments, buys and finishes them at the
 * store, refreshes and restores them, steers their downloads and tells the application what
 * changed. Members have no lock; after construction they are used in blocks on _dispatchQueue,
 * which public methods enter through _sync, _dispatchAsync or a direct dispatch, while methods
 * with a leading underscore mostly expect to be there already. Store requests run on a shared
 * operation queue and come back through completion blocks that hop onto _dispatchQueue again. A
 * step opens its own Session, looks its records up by object ID, and saves.
 */
#include "vendord/inapp/PaywickClient.h"

#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/storefw/VIDialog.h"
#include "platform/frameworks/storefw/VIDialogButton.h"
#include "platform/frameworks/storefw/VIDialogOperation.h"
#include "platform/frameworks/storefw/VINetworkObserver.h"
#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "platform/frameworks/tradewell/VKDownloadChangeset.h"
#include "platform/frameworks/tradewell/VKPaymentQueueClient.h"
#include "platform/frameworks/tradewell/VKDownload.h"
#include "platform/frameworks/tradewell/VKPayment.h"
#include "platform/frameworks/tradewell/VKPaymentTransaction.h"
#include "platform/frameworks/tradewell/VKWyre.h"
#include "platform/frameworks/tradewell/VSAccount.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreConnection.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBManagedObjectID.h"
#include "platform/system/PSManagedSettings.h"
#include "vendord/accounts/DaemonAccountStore.h"
#include "vendord/downloads/database/DownloadEntity.h"
#include "vendord/downloads/database/DownloadsDatabase.h"
#include "vendord/downloads/database/DownloadsTransaction.h"
#include "vendord/downloads/install/Download.h"
#include "vendord/inapp/LoadMicroPaymentQueueCountOperation.h"
#include "vendord/frame/Daemon.h"
#include "vendord/frame/OBThread+GraphstoreAdditions.h"
#include "vendord/frame/PersistentStore.h"
#include "vendord/frame/WyreClient.h"
#include "vendord/inapp/BuyMicroPaymentOperation.h"
#include "vendord/inapp/Download+MicroPayment.h"
#include "vendord/inapp/FinishMicroPaymentOperation.h"
#include "vendord/inapp/LoadCompletedMicroPaymentsOperation.h"
#include "vendord/inapp/LoadMicroPaymentQueuePaymentsOperation.h"
#include "vendord/inapp/LoadMicroPaymentQueuesOperation.h"
#include "vendord/inapp/MicroPayment.h"
#include "vendord/inapp/MicroPaymentClient.h"
#include "vendord/inapp/MicroPaymentClientMergeResults.h"
#include "vendord/inapp/MicroPaymentDownload.h"
#include "vendord/inapp/MicroPaymentQueueRequest.h"
#include "vendord/inapp/MicroPaymentQueueResponse.h"
#include "vendord/inapp/PaywickClientIdentity.h"
#include "vendord/inapp/PaywickRequestOperationQueue.h"
#include "vendord/inapp/VKClientErrorFromStoreError.h"

#include <algorithm>
#include <set>
#include <cstdio>

OB_REGISTERS(PaywickClient);

namespace {

constexpr std::string_view kClassName = "PaywickClient";
constexpr std::string_view kDemoSettingsDomain = "com.orivane.demo-settings";
constexpr std::string_view kInAppPurchasesAllowedSetting = "allowInAppPurchases";

// The object's address sets apart the queue labels of clients alive at the same time. The length
// is passed explicitly because a string_view need not end in a null, and snprintf cuts the text at
// 95 characters.
std::string label(std::string_view prefix, const void* self) {
    char text[96];
    std::snprintf(text, sizeof text, "%.*s%p", int(prefix.size()), prefix.data(), self);
    return text;
}

OBDispatchQueue* completionQueue() {
    // Created on first use and deliberately never deleted, so it outlives the clients and is still
    // there while static objects are being destroyed. All clients share it.
    static Ref<OBDispatchQueue>* queue = new Ref<OBDispatchQueue>(obDispatchQueueCreate("com.orivane.vendord.PaywickClient.completion"));
    return queue->get();
}

// Completions run away from the client's own queue, so a block may call a method that uses _sync
// without waiting for itself. An empty block is allowed and ignored; block and error are copied
// into the task because the caller returns first.
void PaywickClientCallCompletion(const PaywickClient::CompletionBlock& block, bool success, Ref<OBError> error) {
    if (!block) return;
    obDispatchAsync(completionQueue(), [block, success, error] { block(success, error); });
}

// A session of the daemon's main store for the length of one step.
struct Session {
    // Sessions nest: _completeBuyRequest holds one while the refresh it starts opens more. Managed
    // objects found through this context should not be kept past the session, which is why later
    // steps carry an object ID instead.
    OBManagedObjectContext* context = OBThread_beginManagedContextSession();
    // Ending in the destructor covers the many early returns in the steps below.
    ~Session() { OBThread_endManagedContextSession(); }
    Session() = default;
    // A copy would end the same session a second time.
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
};

// A missing context counts as a failed save, so callers need just one check.
bool save(OBManagedObjectContext* context) { return context && SaveManagedObjectContext(context); }

// Two nulls are the same and a null never equals an object. Otherwise isEqual decides, so two
// separate ID objects can still name one record.
bool sameObject(const OBObject* a, const OBObject* b) { return a == b || (a && b && a->isEqual(b)); }

template <typename T>
bool sameOptional(const std::optional<T>& a, const std::optional<T>& b) {
    // Two empty values match, but an absent string and an empty string do not.
    return a == b;
}

// Null matches only null, so a missing store version is different from version 0. Without the
// first test both could read as the number 0.
bool sameNumber(const OBValue& a, const OBValue& b) {
    if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
    return a.longLongValue() == b.longLongValue();
}

}  // namespace

// --- making ----------------------------------------------------------------------

PaywickClient::PaywickClient()
    : _dispatchQueue(obDispatchQueueCreate(label("com.orivane.vendord.PaywickClient.", this))),
      _externalQueue(obDispatchQueueCreate(label("com.orivane.vendord.PaywickClient.external.", this))) {}

// The client can go away while an operation is still queued, since the operations' blocks refer to
// it weakly. Here the observer is unregistered and the blocks are taken off the restore and
// queue-load operations.
PaywickClient::~PaywickClient() {
    if (_networkObserver) OBNotificationCenter::defaultCenter()->removeObserver(_networkObserver.get());
    if (_restoreOperation) {
        _restoreOperation->setCompletionBlock(nullptr);
        _restoreOperation->setPaymentBatchBlock(nullptr);
    }
    if (_loadQueueOperation) _loadQueueOperation->setCompletionBlock(nullptr);
}

Ref<PaywickClient> PaywickClient::make() { return adopt(new PaywickClient()); }

// For a client known from its stored record: the identity is read from that record on first use,
// and there is no connection until setWyreClient.
Ref<PaywickClient> PaywickClient::initWithMicroPaymentClientID(OBManagedObjectID* clientID) {
    Ref<PaywickClient> client = make();
    client->_clientID = clientID;
    return client;
}

// For a client known from its connection: it has no record, and therefore stores no payments,
// until createMicroPaymentClientIfNecessary has run.
Ref<PaywickClient> PaywickClient::initWithWyreClient(WyreClient* wyreClient) {
    Ref<PaywickClient> client = make();
    client->_wyreClient = wyreClient;
    return client;
}

std::string PaywickClient::description() const { return OBObject::description(); }

// Many blocks given to this method capture a bare this. They rely on the strong reference held
// here, which lasts as long as the queued task.
void PaywickClient::_dispatchAsync(std::function<void()> block) {
    std::string assertion(PaywickClientKeepAliveAssertion);
    // Taken before the block is queued, not inside it, so the daemon is kept alive while the block
    // still waits its turn. A return inside the block leaves just that block, so the release after
    // it still runs.
    Daemon::daemon()->takeKeepAliveAssertion(assertion);
    Ref<PaywickClient> self(this);
    obDispatchAsync(_dispatchQueue.get(), [self, block = std::move(block), assertion] {
        block();
        Daemon::daemon()->releaseKeepAliveAssertion(assertion);
    });
}

// Runs body on the client's queue and waits for its result, which makes capturing by reference
// fine. Code already running on that queue must not call it, because it would wait for itself. The
// optional spares T a default constructor.
template <typename T>
T PaywickClient::_sync(const std::function<T()>& body) {
    std::optional<T> result;
    obDispatchSync(_dispatchQueue.get(), [&] { result.emplace(body()); });
    return std::move(*result);
}

// Waits for the blocks queued before this call. Store requests still under way are not waited for,
// and their completions queue new blocks later.
void PaywickClient::waitUntilIdle() { obDispatchSync(_dispatchQueue.get(), [] {}); }

// --- identity and records ------------------------------------------------------------

PaywickClientIdentity* PaywickClient::_clientIdentity() {
    // Loaded on first use. The result is not null, because _reloadClientProperties makes the
    // identity before any of its early returns.
    if (!_identity) _reloadClientProperties();
    return _identity.get();
}

// Fills the identity from one of two sources. A connection supplies the bundle identifier and the
// sandbox flag, unless the application named its own attributes; in that case, or without a
// connection, the stored record supplies everything.
void PaywickClient::_reloadClientProperties() {
    if (!_identity) _identity = PaywickClientIdentity::make();
    if (_wyreClient && !_identity->usesIdentityAttributes()) {
        _identity->setBundleIdentifier(_wyreClient->clientIdentifier());
        // Sandboxed is the opposite of signed. isEqualToWyreConnection_paymentQueueClient depends
        // on the same relation when it compares a connection with a record.
        _identity->setSandboxed(!_wyreClient->isOrivaneSigned());
        return;
    }
    // With no record to read, the identity keeps the values it has.
    if (!_clientID) return;
    Session session;
    Ref<MicroPaymentClient> record = _storedClient(session.context);
    if (!record) return;
    auto text = [&](std::string_view key) -> std::optional<std::string> {
        OBValue value = record->valueForKey(key);
        // A value that is not a string becomes an absent one, which also clears whatever the
        // identity held before.
        return value.isString() ? std::optional<std::string>(value.string()) : std::nullopt;
    };
    auto flag = [&](std::string_view key) { return record->valueForKey(key).boolValue(); };
    _identity->setBundleIdentifier(text("identifier"));
    _identity->setBundleVersion(text("bundleVersion"));
    _identity->setStoreVersion(record->valueForKey("storeVersion"));
    _identity->setStoreIdentifier(record->valueForKey("storeIdentifier"));
    _identity->setVendorIdentifier(text("vendorIdentifier"));
    _identity->setAllowsBootstrapCellularData(flag("allowsBootstrapCellularData"));
    _identity->setHidesConfirmationDialogs(flag("hidesConfirmationDialogs"));
    _identity->setIgnoresInAppPurchaseRestriction(flag("ignoresInAppPurchaseRestriction"));
    _identity->setRequiresAuthenticationForPayment(flag("requiresAuthenticationForPayment"));
    _identity->setSandboxed(flag("sandboxed"));
    _identity->setUsesIdentityAttributes(flag("usesIdentityAttributes"));
}

// Gives null when there is no ID or context, when the record is gone, or when it is of another
// type. Callers treat all of these as having no stored client.
Ref<MicroPaymentClient> PaywickClient::_storedClient(OBManagedObjectContext* context) {
    if (!_clientID || !context) return nullptr;
    return obCast<MicroPaymentClient>(context->existingObjectWithID_error(_clientID.get(), nullptr));
}

Ref<MicroPayment> PaywickClient::_payment(OBManagedObjectContext* context, OBManagedObjectID* paymentID) {
    if (!paymentID || !context) return nullptr;
    // The lookup may find nothing, because the payment can be deleted between the request that
    // named it and the block that handles it.
    Ref<MicroPayment> payment = obCast<MicroPayment>(context->existingObjectWithID_error(paymentID, nullptr));
    // A client acts on its own payments only.
    if (payment && _clientID) {
        // The check compares record IDs, so it needs this client's own ID. A client without one
        // skips it.
        Ref<MicroPaymentClient> owner = payment->client();
        if (!owner || !sameObject(owner->objectID(), _clientID.get())) return nullptr;
    }
    return payment;
}

// Gives the payments oldest first, which decides which one is bought next and which one a finish
// message finds.
std::vector<Ref<MicroPayment>> PaywickClient::_sortedPayments(OBManagedObjectContext* context) {
    Ref<MicroPaymentClient> record = _storedClient(context);
    if (!record) return {};
    std::vector<Ref<MicroPayment>> payments = record->payments();
    std::stable_sort(payments.begin(), payments.end(), [](const Ref<MicroPayment>& a, const Ref<MicroPayment>& b) {
        OBValue first = a->valueForKey("insertDate"), second = b->valueForKey("insertDate");
        // A payment without a date counts as 0 and so comes before later dates. With dates 5, none
        // and 5 under the keys 1, 2 and 3, the order is 2, 1, 3.
        const double x = first.isDate() ? first.date().timeIntervalSinceReferenceDate() : 0;
        const double y = second.isDate() ? second.date().timeIntervalSinceReferenceDate() : 0;
        if (x != y) return x < y;
        // Equal dates fall back to the primary key, so the order is the same on every call.
        return a->objectID()->primaryKey() < b->objectID()->primaryKey();
    });
    return payments;
}

// Takes the attributes an application states about itself. The call returns before they are
// applied, but a later call that goes through the same queue sees them, and the object is held
// until then.
void PaywickClient::setPaymentQueueClient(const VKPaymentQueueClient* client) {
    if (!client) return;
    Ref<const VKPaymentQueueClient> held(client);
    obDispatchAsync(_dispatchQueue.get(), [self = Ref<PaywickClient>(this), held] {
        if (!self->_identity) self->_identity = PaywickClientIdentity::make();
        self->_identity->setValuesWithPaymentQueueClient(held.get());
        if (!self->_clientID) return;
        Session session;
        if (Ref<MicroPaymentClient> record = self->_storedClient(session.context)) {
            // The record is brought in line with the identity, so the values last beyond this
            // object.
            record->setValuesWithClientIdentity(self->_identity.get());
            save(session.context);
        }
    });
}

void PaywickClient::setWyreClient(WyreClient* client) {
    Ref<WyreClient> held(client);
    obDispatchSync(_dispatchQueue.get(), [&] {
        // Setting the same connection again skips the reload and the save.
        if (_wyreClient.get() == held.get()) return;
        _wyreClient = held;
        // The identity has to be reloaded before the record is written below, as the record is
        // filled from it.
        _reloadClientProperties();
        // After the connection is cleared, or while there is no record, there is nothing to write.
        if (!_wyreClient || !_clientID) return;
        Session session;
        if (Ref<MicroPaymentClient> record = _storedClient(session.context)) {
            record->setValuesWithClientIdentity(_identity.get());
            save(session.context);
        }
    });
}

void PaywickClient::createMicroPaymentClientIfNecessary() {
    obDispatchSync(_dispatchQueue.get(), [&] {
        // Repeated calls do nothing once a record exists. Without a connection there would be no
        // application to describe.
        if (_clientID || !_wyreClient) return;
        PaywickClientIdentity* identity = _clientIdentity();
        VSDebugLog(2, "%@: Adding client to DB: %d / %@ / %@", kClassName, identity->isSandboxed() ? 1 : 0,
                   identity->bundleIdentifier().value_or("(null)"), identity->vendorIdentifier().value_or("(null)"));
        Session session;
        // Checks that the store's model has this entity before a record is inserted.
        if (!MicroPaymentClient::entityForContext(session.context)) return;
        auto record = OBManagedObject::insertNewObjectInContext<MicroPaymentClient>(session.context);
        record->setValuesWithClientIdentity(identity);
        // The ID is kept only after a successful save, so after a failure the client still counts
        // as having no record and a later call tries again.
        if (save(session.context)) _clientID = record->objectID();
    });
}

// Decides whether this client already stands for an application that has just connected. It tries
// the connection itself, then the attributes the application stated, then the stored record.
bool PaywickClient::isEqualToWyreConnection_paymentQueueClient(VSWyreChannel* connection, const VKPaymentQueueClient* client) {
    return _sync<bool>([&] {
        if (_wyreClient) {
            Ref<VSWyreChannel> input = _wyreClient->copyInputConnection();
            // The very same channel settles it, whatever attributes came along.
            if (input.get() == connection) return true;
            // An application that named itself is this client on any connection, and one whose earlier
            // connection is gone is looked for by its record: it must not get a second client and record.
            if (!client && input && input->isValid()) return false;
        }
        PaywickClientIdentity* identity = _clientIdentity();
        if (client) {
            // All four values have to agree. An absent number is turned into a null value, which
            // sameNumber matches only with another null.
            return sameOptional(identity->bundleIdentifier(), client->bundleIdentifier()) &&
                   sameOptional(identity->bundleVersion(), client->bundleVersion()) &&
                   sameNumber(identity->storeIdentifier(), client->storeItemIdentifier().value_or(OBValue())) &&
                   sameNumber(identity->storeVersion(), client->storeExternalVersion().value_or(OBValue()));
        }
        if (!_clientID) return false;
        Session session;
        Ref<MicroPaymentClient> record = _storedClient(session.context);
        if (!record) return false;
        // A temporary client is built around the asking connection just to read its identifier and
        // signature.
        Ref<WyreClient> asking = WyreClient::initWithInputConnection(connection);
        // The unequal sign is intended, as one flag is the opposite of the other. A signed
        // application and a record that is not sandboxed give true != false, a match; the same
        // application and a sandboxed record give true != true, no match.
        return record->identifier() == asking->clientIdentifier() && asking->isOrivaneSigned() != record->isSandboxed();
    });
}

std::optional<std::string> PaywickClient::clientIdentifier() {
    // Reading the identity may first load it from the record, so even this getter has to run on
    // the queue.
    return _sync<std::optional<std::string>>([&] { return _clientIdentity()->bundleIdentifier(); });
}
bool PaywickClient::isSandboxed() {
    return _sync<bool>([&] { return _clientIdentity()->isSandboxed(); });
}
int64_t PaywickClient::clientState() {
    return _sync<int64_t>([&] { return _state; });
}
Ref<OBManagedObjectID> PaywickClient::microPaymentClientID() {
    // Null until a record has been saved or an ID was given at creation.
    return _sync<Ref<OBManagedObjectID>>([&] { return _clientID; });
}
Ref<WyreClient> PaywickClient::wyreClient() {
    return _sync<Ref<WyreClient>>([&] { return _wyreClient; });
}

// --- payments ----------------------------------------------------------------------

bool PaywickClient::_isPaymentRestricted() {
    // Demo mode blocks purchases for every client, including one that ignores the purchase
    // restriction.
    if (OBUserDefaults::makeWithSuiteName(std::string(kDemoSettingsDomain))->boolForKey("StoreDemoMode")) return true;
    // Only an explicit no restricts; a setting that was never made allows the purchase.
    return PSManagedSettings::effectiveBoolValueForSetting(kInAppPurchasesAllowedSetting) == PSManagedBoolExplicitNo &&
           !_clientIdentity()->ignoresInAppPurchaseRestriction();
}

void PaywickClient::_showPaymentsRestrictedAlert() {
    auto dialog = VIDialog::initWithTitle_message_buttons("In-App Purchases Not Allowed",
                                                          "In-app purchases are turned off on this device.",
                                                          {VIDialogButton::buttonWithTitle("OK")});
    // The dialog is queued on the main operation queue and not waited for, so the client's queue
    // goes on meanwhile.
    VIOperationQueue::mainQueue()->addOperation(VIDialogOperation::initWithDialog(dialog.get()).get());
}

// Stores an application's payment and announces it. The buying is started later by
// startPaymentWithObjectID_withCompletionBlock. True means the payment was stored, and that
// includes a restricted one stored as failed.
bool PaywickClient::addPaymentTransaction_withOptions(const VKPaymentTransaction* transaction, const OBDictionary& options) {
    if (!transaction) return false;
    return _sync<bool>([&] {
        const VKPayment* payment = transaction->payment().get();
        const std::string product = payment ? payment->productIdentifier().value_or("") : "";
        const int64_t quantity = payment ? payment->quantity() : 0;
        VSDebugLog(2, "%@: Adding payment: [%ld, %@] for client: %@", kClassName, (long)quantity, product,
                   _clientIdentity()->bundleIdentifier().value_or("(null)"));
        // Checked before anything is inserted, so a payment with no product or a quantity below 1
        // leaves no trace in the store.
        if (product.empty() || quantity < 1) return false;
        Session session;
        Ref<MicroPaymentClient> record = _storedClient(session.context);
        if (!record) {
            VSDebugLog(1, "%@: No stored client for payment of %@", kClassName, product);
            return false;
        }
        Ref<MicroPayment> stored = MicroPayment::insertIntoContext(session.context);
        // The link to the client is what makes the payment appear among the record's payments and
        // pass the owner check in _payment.
        stored->setValue_forKey(OBValue(Ref<OBManagedObject>(record)), "client");
        // This copies the transaction's state as well, so the real starting state has to be set
        // after it.
        stored->setValuesWithPaymentTransaction(transaction);
        const OBValue* deferred = options.find(std::string(PaywickClientPaymentOptionSupportsDeferredPayment));
        if (deferred && deferred->boolValue()) stored->setSupportsDeferredPayment(true);
        if (_isPaymentRestricted()) {
            VSDebugLog(1, "%@: Not allowed to make payment: %@", kClassName, product);
            // A restricted payment is stored as failed instead of being refused, so the
            // application receives an ordinary failed transaction that it can finish.
            stored->setFailedWithError(OBError::make(std::string(VKErrorDomain), 4).get());
            _showPaymentsRestrictedAlert();
        } else {
            stored->setState(MicroPaymentStateNew);
        }
        // Saving comes before the message, so a payment that could not be stored is not announced.
        if (!save(session.context)) return false;
        _sendMessage_forPayments(PaywickClientMessagePaymentsAdded, {stored});
        return true;
    });
}

// Handles an application's finish for one transaction. A bought payment stays stored as finishing
// until the store confirms, while a failed or deferred one is deleted at once because no finish
// request is sent for it.
bool PaywickClient::finishPaymentWithMessage(VSWyreMessage* message) {
    // The identifier travels under key 1, and an empty or non-string value is turned away before
    // the queue is entered.
    OBValue identifier = message ? message->valueForKey("1") : OBValue();
    if (!identifier.isString() || identifier.string().empty()) return false;
    const std::string matching = identifier.string();
    return _sync<bool>([&] {
        Session session;
        Ref<MicroPayment> payment;
        // The search covers this client's payments, oldest first, and stops at the first match.
        // The identifier matched may still be the temporary one when the store gave none.
        for (const auto& candidate : _sortedPayments(session.context))
            if (candidate->matchingIdentifier() == matching) {
                payment = candidate;
                break;
            }
        if (!payment) {
            // Another client's transaction is never touched: to this one it is unknown.
            VSDebugLog(1, "%@: Finishing unknown payment: %@", kClassName, matching);
            // The removal is sent although nothing was deleted, so an application that still lists
            // the transaction can drop it.
            _sendPaymentsRemoved({matching});
            return false;
        }
        // Has to come before the payment is deleted, because the downloads are found through it.
        // It happens whatever the payment's state is.
        _cancelDownloadsForPayments({payment});
        const int64_t state = payment->state();
        if (state == MicroPaymentStatePurchased || state == MicroPaymentStateRestored || state == MicroPaymentStatePurchasedWithOriginal) {
            VSDebugLog(2, "%@: Finishing purchased payment: %@", kClassName, matching);
            // The record must survive here: it is what the later finish request is built from, and
            // it makes the request repeatable after a restart.
            payment->setState(MicroPaymentStateFinishing);
        } else if (state == MicroPaymentStateFailed || state == MicroPaymentStateDeferred) {
            VSDebugLog(2, "%@: Finishing for state: %ld, payment: %@", kClassName, (long)state, matching);
            session.context->deleteObject(payment.get());
        } else {
            VSDebugLog(1, "%@: Received finish for payment that is finishing or finished: %@", kClassName, matching);
            _sendPaymentsRemoved({matching});
            return false;
        }
        // The application hears of the removal only once the change is stored. After a failed save
        // the transaction stays open for it.
        if (!save(session.context)) return false;
        _sendPaymentsRemoved({matching});
        return true;
    });
}

bool PaywickClient::removePaymentWithObjectID(OBManagedObjectID* paymentID) {
    return _sync<bool>([&] {
        Session session;
        Ref<MicroPayment> payment = _payment(session.context, paymentID);
        if (!payment) return false;
        // Read before the deletion, since the removal message needs it afterwards.
        const std::optional<std::string> transaction = payment->transactionIdentifier();
        session.context->deleteObject(payment.get());
        if (!save(session.context)) return false;
        // A payment without a transaction identifier is deleted with no message.
        if (transaction) _sendPaymentsRemoved({*transaction});
        return true;
    });
}

// Lists what the application still has to deal with, oldest first. The same two states are left
// out here and in _sendMessage_forPayments, so both ways of learning about payments agree.
std::vector<Ref<VKPaymentTransaction>> PaywickClient::openTransactions() {
    return _sync<std::vector<Ref<VKPaymentTransaction>>>([&] {
        std::vector<Ref<VKPaymentTransaction>> open;
        Session session;
        for (const auto& payment : _sortedPayments(session.context)) {
            const int64_t state = payment->state();
            // The application has already finished a payment in the finishing state, so showing it
            // again would bring back a transaction it is done with.
            if (state == MicroPaymentStateFinishing || state == MicroPaymentStateUnused) continue;
            if (auto transaction = payment->copyPaymentTransaction()) open.push_back(transaction);
        }
        return open;
    });
}

// Picks the oldest payment that can be worked on. Leaving out the two lists keeps one payment that
// cannot proceed from being picked again and again ahead of those behind it.
Ref<OBManagedObjectID> PaywickClient::firstReadyPaymentID() {
    return _sync<Ref<OBManagedObjectID>>([&]() -> Ref<OBManagedObjectID> {
        Session session;
        for (const auto& payment : _sortedPayments(session.context)) {
            OBManagedObjectID* identifier = payment->objectID();
            auto among = [identifier](const std::vector<Ref<OBManagedObjectID>>& list) {
                return std::any_of(list.begin(), list.end(), [&](const Ref<OBManagedObjectID>& other) { return sameObject(other.get(), identifier); });
            };
            if (!among(_transientFailedIDs) && !among(_uncheckedPaymentIDs) && payment->isReady()) return identifier;
        }
        return nullptr;
    });
}

// Takes the next step for a payment according to its stored state: a new one is bought, one caught
// in mid-purchase is first looked up at the store, and a finishing one is finished there.
void PaywickClient::startPaymentWithObjectID_withCompletionBlock(OBManagedObjectID* paymentID, CompletionBlock block) {
    Ref<OBManagedObjectID> held(paymentID);
    _dispatchAsync([this, held, block = std::move(block)] {
        Session session;
        Ref<MicroPayment> payment = _payment(session.context, held.get());
        if (!payment) return;
        const int64_t state = payment->state();
        if (state == MicroPaymentStateNew) {
            VSDebugLog(2, "%@: Buying payment: %@", kClassName, payment->matchingIdentifier().value_or(""));
            // The payment and its session belong to this block, so the method called copies what
            // it needs into the operation before it returns.
            _sendBuyRequestForPayment(payment.get(), block);
        } else if (state == MicroPaymentStatePurchasing) {
            VSDebugLog(2, "%@: Checking the store's queue before buying payment again: %@", kClassName,
                       payment->matchingIdentifier().value_or(""));
            // A payment already marked as purchasing may have been bought with the answer lost, so
            // buying it straight away could charge twice.
            _checkQueueBeforeBuyingPayment(payment.get(), block);
        } else if (state == MicroPaymentStateFinishing) {
            VSDebugLog(2, "%@: Finishing payment: %@", kClassName, payment->matchingIdentifier().value_or(""));
            _sendFinishRequestForPayment(payment.get(), block);
        }
    });
}

void PaywickClient::_sendBuyRequestForPayment(MicroPayment* payment, CompletionBlock block) {
    auto text = [payment](std::string_view key) -> std::optional<std::string> {
        OBValue value = payment->valueForKey(key);
        // Attributes that are missing or not strings are passed on as absent, not as empty
        // strings.
        return value.isString() ? std::optional<std::string>(value.string()) : std::nullopt;
    };
    auto operation = BuyMicroPaymentOperation::make();
    operation->setApplicationUsername(text("applicationUsername"));
    operation->setBuyParameters(text("actionParams"));
    operation->setPartnerIdentifier(text("partnerIdentifier"));
    operation->setPartnerTransactionIdentifier(text("partnerTransactionIdentifier"));
    operation->setProductIdentifier(payment->productIdentifier());
    OBValue requestData = payment->valueForKey("requestData");
    if (requestData.isData()) operation->setRequestData(requestData.data());
    // A stored quantity below 1 is sent as 1.
    operation->setQuantity(payment->quantity() > 0 ? payment->quantity() : 1);
    operation->setSimulatesAskToBuyInSandbox(payment->valueForKey("simulatesAskToBuyInSandbox").boolValue());
    // The audit token comes from the live connection, so a buy made without a connected
    // application goes out without it.
    if (_wyreClient) operation->setClientAuditTokenData(_wyreClient->auditTokenData());
    operation->setClientIdentity(_clientIdentity());
    // The state says a buy is on its way, so a restart buys it again only when no answer was stored.
    payment->setState(MicroPaymentStatePurchasing);
    // Saved before the operation is queued. If the daemon stopped after the request went out but
    // before this was stored, the payment would still read as new and be bought again with no
    // check.
    save(payment->managedObjectContext());
    Weak<PaywickClient> weakSelf(Ref<PaywickClient>(this));
    // The operation owns this block, so a strong reference back to it would keep both alive. The
    // payment is carried as an ID because its object belongs to the current session.
    Weak<BuyMicroPaymentOperation> weakOperation(operation);
    Ref<OBManagedObjectID> paymentID(payment->objectID());
    operation->setCompletionBlock([weakSelf, weakOperation, paymentID, block] {
        Ref<BuyMicroPaymentOperation> done = weakOperation.lock();
        Ref<PaywickClient> self = weakSelf.lock();
        if (self && done) self->_completeBuyRequest_forPaymentID_withBlock(done.get(), paymentID, block);
        // Dropping the block after use also lets go of the caller's block it captured.
        if (done) done->setCompletionBlock(nullptr);
    });
    PaywickRequestOperationQueue()->addOperation(operation.get());
}

// Makes payments whose queue check failed eligible again for firstReadyPaymentID. It starts no
// request itself.
void PaywickClient::retryUncheckedPayments() {
    _dispatchAsync([this] { _uncheckedPaymentIDs.clear(); });
}

// Asks the store for its pending transactions before an interrupted purchase is repeated. The
// answer is handled in _completeQueueCheck_forPaymentID_withBlock.
void PaywickClient::_checkQueueBeforeBuyingPayment(MicroPayment* payment, CompletionBlock block) {
    // The account stored with the payment comes first and the active account stands in for it. If
    // there is neither, the request carries a null account.
    OBValue account = payment->userDSID();
    if (account.isNull())
        if (Ref<VSAccount> active = DaemonAccountStore::defaultStore()->activeAccount()) account = OBValue(active->uniqueIdentifier());
    auto request = MicroPaymentQueueRequest::make();
    // The request gets its own copy, so later changes to this client's identity do not reach it.
    request->setClientIdentity(_clientIdentity()->copy());
    request->setUserIdentifier(account);
    auto operation = LoadMicroPaymentQueuePaymentsOperation::make();
    operation->setRequest(request.get());
    operation->setURLBagKey(std::string(LoadMicroPaymentQueuePaymentsBagKey));
    Weak<PaywickClient> weakSelf(Ref<PaywickClient>(this));
    Weak<LoadMicroPaymentQueuePaymentsOperation> weakOperation(operation);
    Ref<OBManagedObjectID> paymentID(payment->objectID());
    operation->setCompletionBlock([weakSelf, weakOperation, paymentID, block] {
        Ref<LoadMicroPaymentQueuePaymentsOperation> done = weakOperation.lock();
        Ref<PaywickClient> self = weakSelf.lock();
        if (self && done) self->_completeQueueCheck_forPaymentID_withBlock(done.get(), paymentID, block);
        if (done) done->setCompletionBlock(nullptr);
    });
    PaywickRequestOperationQueue()->addOperation(operation.get());
}

// Settles an interrupted purchase in one of three ways: wait if the queue could not be read, adopt
// the store's transaction if there is one, or else buy again.
void PaywickClient::_completeQueueCheck_forPaymentID_withBlock(LoadMicroPaymentQueuePaymentsOperation* operation,
                                                               Ref<OBManagedObjectID> paymentID, CompletionBlock block) {
    Ref<LoadMicroPaymentQueuePaymentsOperation> held(operation);
    _dispatchAsync([this, held, paymentID, block] {
        Session session;
        Ref<MicroPayment> payment = _payment(session.context, paymentID.get());
        Ref<MicroPaymentClient> record = _storedClient(session.context);
        // The payment may have been removed or answered while the check ran. Nothing is left to do
        // then, and that is reported as success.
        if (!payment || !record || payment->state() != MicroPaymentStatePurchasing) return PaywickClientCallCompletion(block, true, nullptr);
        if (!held->success()) {
            // Bought blind, the payment could be bought twice: it waits until the queue can be read.
            VSDebugLog(1, "%@: Could not check the queue before buying payment again: %@", kClassName,
                       payment->matchingIdentifier().value_or(""));
            // Listed so that firstReadyPaymentID passes over it until retryUncheckedPayments
            // clears the list.
            _uncheckedPaymentIDs.push_back(paymentID);
            return PaywickClientCallCompletion(block, false, held->error());
        }
        // The store's transaction of this payment is one no stored payment of the client tracks yet.
        std::set<std::string> tracked;
        for (const auto& stored : record->payments())
            if (auto transaction = stored->transactionIdentifier()) tracked.insert(*transaction);
        const OBArray pending = held->response() && held->response()->payments() ? *held->response()->payments() : OBArray{};
        // The tracked check is needed beside the comparison, since two purchases of the same
        // product can look alike in everything but their transaction identifier.
        auto bought = std::find_if(pending.begin(), pending.end(), [&](const OBValue& server) {
            return server["transaction-id"].isString() && !tracked.count(server["transaction-id"].string()) &&
                   payment->isEqualToResponse_compareAllFields(server, false);
        });
        // The store knows of no such purchase, so it is requested again. The caller's block goes
        // along and is called when that buy ends.
        if (bought == pending.end()) return _sendBuyRequestForPayment(payment.get(), block);
        VSDebugLog(2, "%@: The store bought payment before its answer was lost: %@", kClassName, payment->matchingIdentifier().value_or(""));
        // Counted as a payment change so that a queue read already under way is taken as older
        // than this one.
        ++_paymentChanges;
        // The transaction found is handled as if it were the answer to the purchase, in an array
        // of one.
        _handleMergeResults(record->replacePayment_withPurchaseResponse(payment.get(), OBArray{*bought}).get());
        save(session.context);
        PaywickClientCallCompletion(block, true, nullptr);
    });
}

// Stores the outcome of a buy, tells the application, and calls the completion last.
void PaywickClient::_completeBuyRequest_forPaymentID_withBlock(BuyMicroPaymentOperation* operation, Ref<OBManagedObjectID> paymentID,
                                                                CompletionBlock block) {
    Ref<BuyMicroPaymentOperation> held(operation);
    _dispatchAsync([this, held, paymentID, block] {
        const bool success = held->success();
        Ref<OBError> error = held->error();
        Ref<MicroPaymentQueueResponse> response = held->response();
        // Raised before a refresh can start below. If the count goes from 4 to 5, that refresh
        // notes 5 and its answer is still accepted, while a read that noted 4 is dropped.
        ++_paymentChanges;
        {
            Session session;
            // Looked up again because the application may have removed the payment during the
            // request. In that case the answer changes no record.
            Ref<MicroPayment> payment = _payment(session.context, paymentID.get());
            if (payment && success) {
                VSDebugLog(2, "%@: Buy finished for payment: %@", kClassName, payment->matchingIdentifier().value_or(""));
                Ref<MicroPaymentClient> record = _storedClient(session.context);
                const OBArray payments = response && response->payments() ? *response->payments() : OBArray{};
                // The stored payment is replaced by what the store returned. A response without a
                // list counts as an empty list.
                _handleMergeResults(record ? record->replacePayment_withPurchaseResponse(payment.get(), payments).get() : nullptr);
            } else if (payment) {
                VSDebugLog(1, "%@: Buy failed with error: %@ for payment: %@", kClassName, error ? error->description() : "(null)",
                           payment->matchingIdentifier().value_or(""));
                // This decides between failed and deferred from the error, and the update message
                // then carries whichever state resulted.
                payment->setFailedWithError(error.get());
                _sendMessage_forPayments(PaywickClientMessagePaymentsUpdated, {payment});
            }
            // Reason 2 resets the client's state first, so this refresh starts even if another is
            // still running.
            if (response && response->shouldTriggerQueueCheck()) _refreshFromServerWithReason_accountIdentifier(2, OBValue());
            save(session.context);
        }
        // Placed after the inner scope, so the changes are saved and the session is closed before
        // the caller is told.
        PaywickClientCallCompletion(block, success, error);
    });
}

// Asks the store to close the transaction, for the account stored with the payment. The record
// stays in the finishing state until the answer arrives.
void PaywickClient::_sendFinishRequestForPayment(MicroPayment* payment, CompletionBlock block) {
    auto operation = FinishMicroPaymentOperation::make();
    operation->setClientIdentity(_clientIdentity());
    operation->setTransactionIdentifier(payment->transactionIdentifier());
    operation->setUserDSID(payment->userDSID());
    Weak<PaywickClient> weakSelf(Ref<PaywickClient>(this));
    Weak<FinishMicroPaymentOperation> weakOperation(operation);
    Ref<OBManagedObjectID> paymentID(payment->objectID());
    operation->setCompletionBlock([weakSelf, weakOperation, paymentID, block] {
        Ref<FinishMicroPaymentOperation> done = weakOperation.lock();
        Ref<PaywickClient> self = weakSelf.lock();
        if (self && done) self->_completeFinishRequest_forPaymentID_withBlock(done.get(), paymentID, block);
        if (done) done->setCompletionBlock(nullptr);
    });
    PaywickRequestOperationQueue()->addOperation(operation.get());
}

// Ends a finish request: success deletes the record, while failure keeps it and takes it out of
// firstReadyPaymentID's choice.
void PaywickClient::_completeFinishRequest_forPaymentID_withBlock(FinishMicroPaymentOperation* operation,
                                                                   Ref<OBManagedObjectID> paymentID, CompletionBlock block) {
    Ref<FinishMicroPaymentOperation> held(operation);
    _dispatchAsync([this, held, paymentID, block] {
        const bool success = held->success();
        // Without this count, a queue read from before the finish could be merged and bring the
        // finished transaction back.
        ++_paymentChanges;
        {
            Session session;
            Ref<MicroPayment> payment = _payment(session.context, paymentID.get());
            if (success && payment) {
                VSDebugLog(2, "%@: Deleting payment after finish: %@", kClassName, payment->matchingIdentifier().value_or(""));
                // The store has closed the transaction, so the record has served its purpose. If
                // the payment is already gone, success needs no further work.
                session.context->deleteObject(payment.get());
            } else if (!success) {
                VSDebugLog(1, "%@: Flagging payment as transient failed: %@", kClassName, paymentID->URIRepresentation());
                // The payment remains in its finishing state, so the request can still be built
                // again from the stored record.
                _transientFailedIDs.push_back(paymentID);
            }
            save(session.context);
        }
        PaywickClientCallCompletion(block, success, held->error());
    });
}

// Applies a purchase answer that did not come from this client's own buy operation, by the same
// replacement and message path. A null response or an unknown payment changes nothing.
void PaywickClient::updatePaymentWithObjectID_purchaseResponse(OBManagedObjectID* paymentID, MicroPaymentQueueResponse* response) {
    Ref<OBManagedObjectID> heldID(paymentID);
    Ref<MicroPaymentQueueResponse> held(response);
    _dispatchAsync([this, heldID, held] {
        Session session;
        Ref<MicroPayment> payment = _payment(session.context, heldID.get());
        if (payment && held) {
            // The record is taken from the payment itself, so this also works when the client has
            // no record ID of its own.
            Ref<MicroPaymentClient> record = payment->client();
            const OBArray payments = held->payments() ? *held->payments() : OBArray{};
            _handleMergeResults(record ? record->replacePayment_withPurchaseResponse(payment.get(), payments).get() : nullptr);
        }
        if (held && held->shouldTriggerQueueCheck()) _refreshFromServerWithReason_accountIdentifier(2, OBValue());
        save(session.context);
    });
}

void PaywickClient::_handleMergeResults(MicroPaymentClientMergeResults* results) {
    if (!results) return;
    // Downloads of payments that the merge removed are cancelled before the application is told of
    // the additions and changes.
    _cancelDownloadsForDownloadIDs(results->removedDownloadIDs());
    _sendMergeResults(results);
}

// For changes made to the records by others. IDs that are gone or belong to another client are
// dropped, and if none is left no message is sent.
void PaywickClient::sendPaymentsUpdatedWithObjectIDs(std::vector<Ref<OBManagedObjectID>> paymentIDs) {
    obDispatchAsync(_dispatchQueue.get(), [self = Ref<PaywickClient>(this), paymentIDs = std::move(paymentIDs)] {
        Session session;
        std::vector<Ref<MicroPayment>> found;
        for (const auto& identifier : paymentIDs)
            if (auto payment = self->_payment(session.context, identifier.get())) found.push_back(payment);
        if (!found.empty()) self->_sendMessage_forPayments(PaywickClientMessagePaymentsUpdated, found);
    });
}

// --- refresh -------------------------------------------------------------------------

void PaywickClient::refreshFromServerWithReason_accountIdentifier(int64_t reason, OBValue accountIdentifier) {
    // The underscored method does the work and expects to be on the client's queue; this one
    // brings callers from elsewhere onto it.
    _dispatchAsync([this, reason, accountIdentifier] { _refreshFromServerWithReason_accountIdentifier(reason, accountIdentifier); });
}

// Collects the accounts whose queues are to be read. Payments for accounts 31, 31 and 32 plus a
// given 32 yield 31 and 32; with no payments, an active account 31 and a given 40 yield 31 and 40.
std::vector<OBValue> PaywickClient::_copyAccountIDsForRefreshReason(const OBValue& accountIdentifier) {
    std::vector<OBValue> accounts;
    auto add = [&accounts](const OBValue& account) {
        // Payments without an account carry no number and are left out here.
        if (!account.isNumber()) return;
        for (const auto& known : accounts)
            if (known.longLongValue() == account.longLongValue()) return;
        accounts.push_back(OBValue(account.longLongValue()));
    };
    {
        Session session;
        for (const auto& payment : _sortedPayments(session.context)) add(payment->userDSID());
    }
    // The active account is used only when no payment names one, so this has to be checked before
    // the given account is added.
    if (accounts.empty())
        if (Ref<VSAccount> active = DaemonAccountStore::defaultStore()->activeAccount()) add(OBValue(active->uniqueIdentifier()));
    add(accountIdentifier);
    return accounts;
}

void PaywickClient::_refreshFromServerWithReason_accountIdentifier(int64_t reason, const OBValue& accountIdentifier) {
    // Leaving the refreshing state here makes the next test fail, so reasons 2 and 3 start a new
    // read even while another is running. Other reasons join the running one.
    if (reason == 2 || reason == 3) _setClientState(PaywickClientStateNotRefreshed);
    if (_state == PaywickClientStateRefreshing) {
        if (reason == 0 && _loadQueueOperation) {
            VSDebugLog(2, "%@: Client checked in mid-refresh: %@", kClassName, _clientIdentity()->bundleIdentifier().value_or(""));
            // With reason 0 the running refresh ends with a queue message even if nothing changed.
            // The client that has just checked in is waiting for that message, and no second
            // request is needed.
            _loadQueueOperation->setReason(0);
        }
        return;
    }
    std::vector<OBValue> accounts = _copyAccountIDsForRefreshReason(accountIdentifier);
    // Without an account there is no queue to ask for, so no operation is started.
    if (accounts.empty()) {
        VSDebugLog(1, "%@: Tried to refresh from server, but either had no payments or no usable DSIDs", kClassName);
        return;
    }
    std::string joined;
    for (const auto& account : accounts) joined += (joined.empty() ? "" : ",") + std::to_string(account.longLongValue());
    VSDebugLog(2, "%@: Refreshing from server (%ld; %@; %@)", kClassName, (long)reason, _clientIdentity()->bundleIdentifier().value_or(""),
               joined);
    auto operation = LoadMicroPaymentQueuesOperation::make();
    operation->setClientIdentity(_clientIdentity());
    {
        Session session;
        Ref<MicroPaymentClient> record = _storedClient(session.context);
        OBValue checked = record ? record->valueForKey("lastQueueCheckDate") : OBValue();
        // The date of the last check goes along when there is one, and a client that has not
        // checked before sends none.
        if (checked.isDate()) operation->setLastQueueCheckDate(checked.date());
    }
    operation->setReason(reason);
    operation->setUserDSIDs(std::move(accounts));
    // The count is noted when the read starts, and _finishLoadQueueOperation compares it with the
    // count at the end.
    _paymentChangesAtLoad = _paymentChanges;
    Weak<PaywickClient> weakSelf(Ref<PaywickClient>(this));
    Weak<LoadMicroPaymentQueuesOperation> weakOperation(operation);
    operation->setCompletionBlock([weakSelf, weakOperation] {
        Ref<PaywickClient> self = weakSelf.lock();
        Ref<LoadMicroPaymentQueuesOperation> done = weakOperation.lock();
        if (self && done) self->_finishLoadQueueOperation(done.get());
    });
    // The operation and the state are set before the operation is queued, so a quick completion
    // finds both in place.
    _loadQueueOperation = operation;
    _setClientState(PaywickClientStateRefreshing);
    PaywickRequestOperationQueue()->addOperation(operation.get());
}

// Takes in the result of a queue read: it updates the check date and the state, merges the
// payments when they are still current, and then announces the end of the refresh.
void PaywickClient::_finishLoadQueueOperation(LoadMicroPaymentQueuesOperation* operation) {
    Ref<LoadMicroPaymentQueuesOperation> held(operation);
    _dispatchAsync([this, held] {
        held->setCompletionBlock(nullptr);
        // A forced refresh may have put a newer operation here, and the end of the older one must
        // not clear it.
        if (_loadQueueOperation.get() == held.get()) _loadQueueOperation = nullptr;
        {
            Session session;
            Ref<MicroPaymentClient> record = _storedClient(session.context);
            Ref<OBError> error = held->error();
            // A throttled check did not read the queue, so the date of the last check stays. Any
            // other outcome moves it, failures included.
            const bool throttled = error && error->domain() == VSErrorDomain && error->code() == VSErrorInAppQueueCheckThrottled;
            if (record && !throttled) record->setValue_forKey(OBValue(OBDate::now()), "lastQueueCheckDate");
            if (held->success()) {
                VSDebugLog(2, "%@: Refresh finished: %@", kClassName, _clientIdentity()->bundleIdentifier().value_or(""));
                _setClientState(PaywickClientStateRefreshed);
                if (_paymentChanges != _paymentChangesAtLoad) {
                    // Read before a buy or finish of this client ended: merging it would drop what that stored
                    // or bring back what it finished. The next refresh reads the queue again.
                    VSDebugLog(2, "%@: Dropping a queue read older than the last payment change: %@", kClassName,
                               _clientIdentity()->bundleIdentifier().value_or(""));
                } else if (Ref<MicroPaymentQueueResponse> response = held->paymentsResponse(); response && record) {
                    const OBArray payments = response->payments() ? *response->payments() : OBArray{};
                    // A queue read lists what the store holds, so stored payments it does not
                    // mention may be removed. The batches of a restore are merged without that
                    // option.
                    Ref<MicroPaymentClientMergeResults> results = record->mergeResponse_withOptions(
                        payments, 0, MicroPaymentMergeCollectsChanges | MicroPaymentMergeRemovesUnmentioned);
                    if (results && results->didChange()) {
                        _cancelDownloadsForDownloadIDs(results->removedDownloadIDs());
                        // The message goes out before the save below, but an application that asks
                        // for its transactions at once waits for this queue, and so for the end of
                        // this block.
                        _sendMessage(PaywickClientMessageQueueChanged, std::nullopt);
                    } else if (held->reason() == 0 || held->reason() == 3) {
                        // These two reasons get an answer even when the merge changed nothing.
                        _sendMessage(PaywickClientMessageQueueChanged, std::nullopt);
                    }
                }
            } else {
                VSDebugLog(1, "%@: Refresh failed with error: %@: %@", kClassName, error ? error->description() : "(null)",
                           _clientIdentity()->bundleIdentifier().value_or(""));
                _setClientState(PaywickClientStateRefreshFailed);
            }
            save(session.context);
        }
        Ref<PaywickClient> self(this);
        // Posted from a separate queue, after success and failure alike. An observer that calls a
        // waiting method of this client would otherwise block the queue it waits for.
        obDispatchAsync(_externalQueue.get(), [self] {
            OBNotificationCenter::defaultCenter()->postNotificationName_object(PaywickClientRefreshDidFinishNotification, self.get());
        });
    });
}

// Keeps the network observer in step with the state: it is registered exactly while the last
// refresh counts as failed.
void PaywickClient::_setClientState(int64_t state) {
    // Entering the failed state twice must not register a second observer, as just one token is
    // stored.
    if (state == _state) return;
    OBNotificationCenter* center = OBNotificationCenter::defaultCenter();
    if (_state == PaywickClientStateRefreshFailed && _networkObserver) {
        center->removeObserver(_networkObserver.get());
        _networkObserver = nullptr;
    }
    _state = state;
    if (state == PaywickClientStateRefreshFailed) {
        // The notification centre keeps this block, so a strong reference would keep the client
        // alive for as long as the observer is registered.
        Weak<PaywickClient> weakSelf(Ref<PaywickClient>(this));
        _networkObserver = center->addObserverForName_object_queue_usingBlock(
            VINetworkTypeChangedNotification, nullptr, nullptr, [weakSelf](OBNotification*) {
                if (Ref<PaywickClient> self = weakSelf.lock()) self->_networkTypeChangedNotification();
            });
    }
}

// Tries a failed refresh again when the network changes. A network type of 0 starts nothing.
void PaywickClient::_networkTypeChangedNotification() {
    if (VINetworkObserver::sharedObserver()->networkType() == 0) return;
    Weak<PaywickClient> weakSelf(Ref<PaywickClient>(this));
    // Delivered on the poster's thread: the state is read on the client's own queue.
    obDispatchAsync(_dispatchQueue.get(), [weakSelf] {
        Ref<PaywickClient> self = weakSelf.lock();
        // The state is tested again because the client may have left the failed state since the
        // notification was posted. Reason 1 does not force a second refresh beside a running one.
        if (self && self->_state == PaywickClientStateRefreshFailed) self->_refreshFromServerWithReason_accountIdentifier(1, OBValue());
    });
}

// --- restore -------------------------------------------------------------------------

void PaywickClient::restoreCompletedTransactionsWithApplicationUsername(std::optional<std::string> username) {
    _dispatchAsync([this, username] {
        const std::string bundle = _clientIdentity()->bundleIdentifier().value_or("");
        // One restore runs at a time. A repeat is dropped without a message, since the running
        // restore will send its own completion.
        if (_restoreOperation) {
            VSDebugLog(2, "%@: Ignoring repeat restore request: %@", kClassName, bundle);
            return;
        }
        if (_isPaymentRestricted()) {
            VSDebugLog(1, "%@: Not allowed to restore transactions: %@", kClassName, bundle);
            _showPaymentsRestrictedAlert();
            // A restricted restore still sends a completion, with the same error code as a
            // restricted payment, so the application is not left waiting.
            _sendRestoreCompletedWithError(OBError::make(std::string(VKErrorDomain), 4).get());
            return;
        }
        auto operation = LoadCompletedMicroPaymentsOperation::make();
        operation->setApplicationUsername(username);
        operation->setClientIdentity(_clientIdentity());
        Weak<PaywickClient> weakSelf(Ref<PaywickClient>(this));
        Weak<LoadCompletedMicroPaymentsOperation> weakOperation(operation);
        operation->setCompletionBlock([weakSelf, weakOperation] {
            Ref<PaywickClient> self = weakSelf.lock();
            Ref<LoadCompletedMicroPaymentsOperation> done = weakOperation.lock();
            if (self && done) self->_finishRestoreOperation(done.get());
        });
        // Batches arrive while the operation is still running and are merged one by one, so the
        // application sees restored payments before the whole restore ends.
        operation->setPaymentBatchBlock([weakSelf](MicroPaymentQueueResponse* response) {
            if (Ref<PaywickClient> self = weakSelf.lock()) self->_mergeBatchResponse_forRestoreOperation(response);
        });
        VSDebugLog(2, "%@: Restoring completed transactions for client: %@", kClassName, bundle);
        // Set before the operation is queued, because this member is what turns repeat requests
        // away.
        _restoreOperation = operation;
        PaywickRequestOperationQueue()->addOperation(operation.get());
    });
}

void PaywickClient::_mergeBatchResponse_forRestoreOperation(MicroPaymentQueueResponse* response) {
    // The operation passes a plain pointer, so the response has to be held until the queued block
    // has used it.
    Ref<MicroPaymentQueueResponse> held(response);
    _dispatchAsync([this, held] {
        Session session;
        Ref<MicroPaymentClient> record = _storedClient(session.context);
        if (!record || !held) return;
        VSDebugLog(2, "%@: Received restore batch response for client: %@", kClassName, _clientIdentity()->bundleIdentifier().value_or(""));
        const OBArray payments = held->payments() ? *held->payments() : OBArray{};
        // A batch is only part of the purchases, so payments it does not mention have to stay.
        _handleMergeResults(record->mergeResponse_withOptions(payments, 1, MicroPaymentMergeCollectsChanges).get());
    });
}

// Runs on the same queue as the batches, so batches reported before the end are merged and sent
// ahead of the completion message.
void PaywickClient::_finishRestoreOperation(LoadCompletedMicroPaymentsOperation* operation) {
    Ref<LoadCompletedMicroPaymentsOperation> held(operation);
    _dispatchAsync([this, held] {
        held->setCompletionBlock(nullptr);
        held->setPaymentBatchBlock(nullptr);
        // Clearing this allows the next restore to start.
        if (_restoreOperation.get() == held.get()) _restoreOperation = nullptr;
        const std::string bundle = _clientIdentity()->bundleIdentifier().value_or("");
        // A partial failure is reported as a failure, although the batches already merged remain.
        if (!held->success() || held->isPartialFailure()) {
            Ref<OBError> error = held->error();
            // An error has to exist here, because _sendRestoreCompletedWithError takes null to
            // mean success.
            if (!error) error = VSError(VSErrorUnknown, "The restore failed.");
            VSDebugLog(1, "%@: Restore completed transactions failed for client: %@ with error: %@", kClassName, bundle, error->description());
            _sendRestoreCompletedWithError(error.get());
        } else {
            VSDebugLog(2, "%@: Restore completed transactions finished for client: %@", kClassName, bundle);
            _sendRestoreCompletedWithError(nullptr);
        }
    });
}

// --- downloads -----------------------------------------------------------------------

void PaywickClient::startDownloadsWithIDs(std::vector<int64_t> identifiers) {
    _dispatchAsync([this, identifiers] { _changeDownloads(DownloadAction::Start, identifiers); });
}
void PaywickClient::pauseDownloadsWithIDs(std::vector<int64_t> identifiers) {
    _dispatchAsync([this, identifiers] { _changeDownloads(DownloadAction::Pause, identifiers); });
}
void PaywickClient::resumeDownloadsWithIDs(std::vector<int64_t> identifiers) {
    _dispatchAsync([this, identifiers] { _changeDownloads(DownloadAction::Resume, identifiers); });
}
void PaywickClient::cancelDownloadsWithIDs(std::vector<int64_t> identifiers) {
    _dispatchAsync([this, identifiers] { _changeDownloads(DownloadAction::Cancel, identifiers); });
}

// Applies one action to several downloads in two places: the state on the payment's download
// record and the job in the downloads database. A download whose state does not fit the action is
// skipped and the others go on.
void PaywickClient::_changeDownloads(DownloadAction action, const std::vector<int64_t>& identifiers) {
    Session session;
    Ref<MicroPaymentClient> record = _storedClient(session.context);
    if (!record || !MicroPaymentDownload::downloadEntityFromContext(session.context)) return;
    const std::string clientID = _clientIdentity()->bundleIdentifier().value_or("");
    // Holds the identifiers that really changed. The database step works on this set and not on
    // what the application asked for.
    DownloadIDOrderedSet taken;
    std::vector<Ref<Download>> started;
    std::vector<Ref<VKDownloadChangeset>> changesets;
    for (int64_t identifier : identifiers) {
        // Only this client's own downloads: any other identifier is skipped.
        std::vector<Ref<MicroPaymentDownload>> matches;
        for (const auto& payment : record->payments())
            for (const auto& object : payment->objectsForKey("downloads"))
                if (auto download = obCast<MicroPaymentDownload>(object); download && download->downloadID() == identifier)
                    matches.push_back(download);
        // Exactly one match is required. None means the download is not this client's, and with
        // several it would be unclear which is meant.
        if (matches.size() != 1) {
            VSDebugLog(1, "%@: Skipping download %lld, not one of client: %@", kClassName, (long long)identifier, clientID);
            continue;
        }
        MicroPaymentDownload* download = matches.front().get();
        const int64_t state = download->valueForKey("state").longLongValue();
        // The stored state and the state shown to the application use different values. Pausing a
        // download in state 5 stores 4 and shows 2; pausing one already in state 4 leaves next at
        // -1, so it is skipped.
        int64_t next = -1, shown = 0;
        switch (action) {
        case DownloadAction::Start:
            if (state == 0 || state == 1 || state == 2)
                if (Ref<Download> made = DownloadInitWithMicroPaymentDownload_clientID(download, clientID)) {
                    started.push_back(made);
                    next = 5, shown = 1;
                }
            break;
        case DownloadAction::Pause:
            if (state == 5 || state == 0) next = 4, shown = 2;
            break;
        case DownloadAction::Resume:
            if (state == 4 || state == 2) next = 5, shown = 1;
            break;
        // Cancelling is allowed from any state. It leaves state 1, from which a download can be
        // started again.
        case DownloadAction::Cancel: next = 1; break;
        }
        // A repeated identifier acts once. Starting 7 twice finds state 5 the second time and
        // skips it; cancelling 7 twice is stopped by the set.
        if (next < 0 || !taken.add(identifier)) continue;
        download->setValue_forKey(OBValue(static_cast<long long>(next)), "state");
        // A cancel is not reported back through a changeset.
        if (action != DownloadAction::Cancel)
            changesets.push_back(VKDownloadChangeset::changesetWithDownloadID(OBValue(static_cast<long long>(identifier)), shown));
    }
    // Indexed by the action's value, so the order has to follow that of DownloadAction.
    static const char* const names[] = {"Starting", "Pause", "Resume", "Cancel"};
    VSDebugLog(2, "%@: %@ %lu downloads for client: %@", kClassName, names[int(action)], (unsigned long)taken.size(), clientID);
    // When no download qualified, neither the database nor the application is bothered.
    if (!taken.empty()) {
        DownloadsDatabase::downloadsDatabase()->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
            switch (action) {
            case DownloadAction::Start: {
                // A started download may already have a job. Those are updated and then reset so
                // they run again, and the rest are added as new.
                DownloadIDOrderedSet existing;
                std::vector<Ref<Download>> added;
                for (const auto& made : started) {
                    auto entity = DownloadEntity::initWithPersistentID_inDatabase(made->databaseID(), transaction->database());
                    // A job that exists but could not be updated is treated like a new one.
                    if (entity && entity->existsInDatabase() &&
                        transaction->updateDownloadEntityWithIdentifier_withDownload(made->databaseID(), made.get()))
                        existing.add(made->databaseID());
                    else
                        added.push_back(made);
                }
                if (!added.empty()) {
                    VSDebugLog(2, "%@: Adding %lu new downloads for client: %@", kClassName, (unsigned long)added.size(), clientID);
                    // A false result ends the block here, before the existing jobs are reset.
                    if (!transaction->addDownloadsWithTheirIdentifiers(added)) return false;
                }
                return existing.empty() || transaction->resetDownloadsWithIdentifiers(existing);
            }
            case DownloadAction::Pause: return transaction->pauseDownloadsWithIdentifiers(taken);
            // Resuming is the same database step that restarts existing jobs above.
            case DownloadAction::Resume: return transaction->resetDownloadsWithIdentifiers(taken);
            case DownloadAction::Cancel: return transaction->finishDownloadsWithIdentifiers_finalPhase(taken, VSDownloadPhaseCanceled);
            }
            // Reached only by a value outside the four actions, since all the cases return.
            return false;
        });
        if (action != DownloadAction::Cancel) _sendDownloadChangesets(changesets);
    }
    save(session.context);
}

void PaywickClient::_cancelDownloadsForDownloadIDs(const std::vector<int64_t>& identifiers) {
    // Spares a database transaction when there is nothing to cancel, which callers do not check
    // themselves.
    if (identifiers.empty()) return;
    VSDebugLog(2, "%@: Canceling %lu downloads", kClassName, (unsigned long)identifiers.size());
    DownloadIDOrderedSet ids;
    for (int64_t identifier : identifiers) ids.add(identifier);
    DownloadsDatabase::downloadsDatabase()->modifyUsingTransactionBlock(
        [&](DownloadsTransaction* transaction) { return transaction->finishDownloadsWithIdentifiers_finalPhase(ids, VSDownloadPhaseCanceled); });
}

// Gathers the downloads of several payments without 0 and without repeats. The identifiers 5, 0, 5
// and 8 become 5 and 8.
void PaywickClient::_cancelDownloadsForPayments(const std::vector<Ref<MicroPayment>>& payments) {
    std::vector<int64_t> identifiers;
    for (const auto& payment : payments)
        for (const auto& object : payment->objectsForKey("downloads"))
            if (auto download = obCast<MicroPaymentDownload>(object)) {
                const int64_t identifier = download->downloadID();
                if (identifier != 0 && std::find(identifiers.begin(), identifiers.end(), identifier) == identifiers.end())
                    identifiers.push_back(identifier);
            }
    _cancelDownloadsForDownloadIDs(identifiers);
}

void PaywickClient::sendDownloadChangesets(std::vector<Ref<VKDownloadChangeset>> changesets) {
    // For callers outside the client's queue, because the connection is read there. The list is
    // moved into the task as the caller does not wait.
    obDispatchAsync(_dispatchQueue.get(),
                    [self = Ref<PaywickClient>(this), changesets = std::move(changesets)] { self->_sendDownloadChangesets(changesets); });
}

// --- messages ------------------------------------------------------------------------

bool PaywickClient::_canReceiveMessages() { return _wyreClient && _wyreClient->canReceiveMessages(); }

// The single way out to the application. Without a connection the message is dropped, and the
// stored payments can be read later through openTransactions.
void PaywickClient::_sendMessage(int64_t number, std::optional<OBValue> payload) {
    if (!_wyreClient) return;
    // This message carries no payload, as it just tells the application to read its queue again,
    // so several in a row can be merged into one.
    if (number == PaywickClientMessageQueueChanged) {
        _wyreClient->sendCoalescedMessageWithIdentifier(number);
        return;
    }
    Ref<VSWyreConnection> output = _wyreClient->outputConnection();
    if (!output) return;
    // Key 0 holds the message number and key 1 the payload, which is left out when there is none.
    OBDictionary message{{"0", OBValue(static_cast<long long>(number))}};
    if (payload) VKWyreDictionarySetCFObject(message, "1", payload);
    output->sendMessage(OBValue(std::move(message)));
}

void PaywickClient::_sendMessage_forPayments(int64_t number, const std::vector<Ref<MicroPayment>>& payments) {
    if (!_wyreClient) return;
    // A connection that cannot take full messages gets the bare queue message instead, and can
    // fetch the transactions itself.
    if (!_canReceiveMessages()) return _sendMessage(PaywickClientMessageQueueChanged, std::nullopt);
    OBArray transactions;
    for (const auto& payment : payments) {
        const int64_t state = payment->state();
        if (state == MicroPaymentStateFinishing || state == MicroPaymentStateUnused) continue;
        if (auto transaction = payment->copyPaymentTransaction()) transactions.push_back(transaction->copyWyreEncoding());
    }
    // When every payment was left out, nothing is sent; an empty list would tell the application
    // nothing.
    if (!transactions.empty()) _sendMessage(number, OBValue(std::move(transactions)));
}

void PaywickClient::_sendMergeResults(MicroPaymentClientMergeResults* results) {
    if (!results || !_wyreClient) return;
    // Tested here as well, so that additions and changes together cause one queue message and not
    // two.
    if (!_canReceiveMessages()) return _sendMessage(PaywickClientMessageQueueChanged, std::nullopt);
    if (results->addedPayments()) _sendMessage_forPayments(PaywickClientMessagePaymentsAdded, *results->addedPayments());
    if (results->changedPayments()) _sendMessage_forPayments(PaywickClientMessagePaymentsUpdated, *results->changedPayments());
}

void PaywickClient::_sendPaymentsRemoved(const std::vector<std::string>& identifiers) {
    if (!_wyreClient) return;
    // Here too the queue message stands in, and reading the queue again shows that the
    // transactions are gone.
    if (!_canReceiveMessages()) return _sendMessage(PaywickClientMessageQueueChanged, std::nullopt);
    OBArray list;
    for (const auto& identifier : identifiers) list.emplace_back(identifier);
    _sendMessage(PaywickClientMessagePaymentsRemoved, OBValue(std::move(list)));
}

// Null means the restore succeeded, and the message then goes out without a payload.
void PaywickClient::_sendRestoreCompletedWithError(const OBError* error) {
    std::optional<OBValue> payload;
    if (error)
        if (auto data = VKGetDataForError(VKClientErrorFromStoreError(error).get())) payload = OBValue(std::move(*data));
    _sendMessage(PaywickClientMessageRestoreCompleted, payload);
}

void PaywickClient::_sendDownloadChangesets(const std::vector<Ref<VKDownloadChangeset>>& changesets) {
    if (!_wyreClient || changesets.empty()) return;
    // Checked before the encoding, so no changeset is encoded for a connection that would not
    // receive it.
    if (!_canReceiveMessages()) return _sendMessage(PaywickClientMessageQueueChanged, std::nullopt);
    OBArray encoded;
    for (const auto& changeset : changesets) encoded.push_back(changeset->copyWyreEncoding());
    _sendMessage(PaywickClientMessageDownloadChangesets, OBValue(std::move(encoded)));
}

void PaywickClient::obRegister(OBRegistry& r) {
    // The quoted names are separate from the C++ names, so renaming a method does not change the
    // name it is exposed under.
    r.def<PaywickClient, OBObject>("PaywickClient")
        .exposed("clientState", &PaywickClient::clientState)
        .exposed("isSandboxed", &PaywickClient::isSandboxed)
        .exposed("createMicroPaymentClientIfNecessary", &PaywickClient::createMicroPaymentClientIfNecessary);
}
