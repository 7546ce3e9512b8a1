/*
 * Works out which file a store stands for, and keeps a pointer per thread to the store in use,
 * which StoreScope sets and puts back.
 */
#include "tally_store.h"

#include "store_state.h"

#include <QCoreApplication>

namespace {

// Per thread: see StoreScope.
thread_local TallyStore *inUse = nullptr;

} // namespace

TallyStore::TallyStore()
    : state_(std::make_unique<State>()) {}

TallyStore::TallyStore(const QString &file)
    : file_(file)
    , state_(std::make_unique<State>()) {}

// Defined here because unique_ptr needs the complete State to delete it, and the header only
// declares that type.
TallyStore::~TallyStore() = default;

QString TallyStore::pathFor(const QString &name) const {
    if (!file_.isEmpty())
        return file_;
    const QString folder = folder_.isEmpty() ? QCoreApplication::applicationDirPath() : folder_;
    return folder + u'/' + name + QStringLiteral(".ini");
}

StoreScope::StoreScope(TallyStore &store)
    : hidden_(std::exchange(inUse, &store)) {}

StoreScope::~StoreScope() {
    inUse = hidden_;
}

TallyStore &CurrentStore() {
    if (!inUse)
        qFatal("the profile store was called with no tally store in use");
    return *inUse;
}
