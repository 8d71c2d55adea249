#pragma once
// Lends each request thread a Store of its own (one SQLite connection each, so readers do not
// wait for one another; WAL lets them read while one writes).

#include "Store.h"

#include <QString>

#include <memory>
#include <mutex>
#include <vector>

namespace services::store {

class StorePool {
 public:
  explicit StorePool(QString path) : path_(std::move(path)) {}

  class Lease {
   public:
    Lease(StorePool& pool, std::unique_ptr<Store> store) : pool_(pool), store_(std::move(store)) {}
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    ~Lease() { pool_.giveBack(std::move(store_)); }
    Store& operator*() { return *store_; }
    Store* operator->() { return store_.get(); }

   private:
    StorePool& pool_;
    std::unique_ptr<Store> store_;
  };

  Lease acquire();

 private:
  void giveBack(std::unique_ptr<Store> store);

  QString path_;
  std::mutex mutex_;
  bool migrated_ = false;  // the first connection brings the schema up to date, once
  std::vector<std::unique_ptr<Store>> idle_;
};

}  // namespace services::store
