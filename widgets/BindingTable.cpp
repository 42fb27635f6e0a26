#include "widgets/BindingTable.h"

#include <set>

#include "foundation/Callback.h"
#include "foundation/KaObject.h"

// The table's entry in a bound object's change list. The list owns it and
// destroys it with the object, which is how the table learns that the object is
// gone; when the table takes the follower out itself, it lets go of the table first.
class BindingTable::Follower : public Callback {
 public:
  Follower(BindingTable* table, KaObject* object) : table_(table), object_(object) {}
  ~Follower() override {
    if (table_) table_->forget(object_);
  }
  int fire(MsgArgs*) override { return poke(); }
  int poke() override {
    if (table_) table_->changed(object_);
    return 0;
  }
  void* target() const override { return table_; }
  void release() { table_ = nullptr; }

 private:
  BindingTable* table_;
  KaObject* object_;
};

BindingTable::~BindingTable() {
  std::set<KaObject*> objects;
  {
    GateLock lock(gate_);
    for (auto& [id, object] : bound_) objects.insert(object);
    bound_.clear();
  }
  for (KaObject* object : objects) stopFollowing(object);
}

int BindingTable::bind(KaObject* object, int id) {
  if (!object || id == 0) return -1;
  bool follows;
  {
    GateLock lock(gate_);
    auto it = bound_.find(id);
    if (it != bound_.end()) return it->second == object ? 0 : -2;
    follows = !idsOf(object).empty();
    bound_[id] = object;
  }
  if (!follows && !object->changes().add(new Follower(this, object))) {
    // A list that takes nothing more (closed or full): the control could not follow.
    GateLock lock(gate_);
    bound_.erase(id);
    return -1;
  }
  if (refresh) refresh(id);
  return 0;
}

int BindingTable::unbind(KaObject* object, int id) {
  bool last;
  {
    GateLock lock(gate_);
    auto it = bound_.find(id);
    if (!object || it == bound_.end() || it->second != object) return -1;
    bound_.erase(it);
    last = idsOf(object).empty();
  }
  if (last) stopFollowing(object);
  if (refresh) refresh(id);
  return 0;
}

void BindingTable::stopFollowing(KaObject* object) {
  auto* follower = static_cast<Follower*>(object->changes().remove_by_target(this));
  if (!follower) return;
  follower->release();
  delete follower;
}

std::vector<int> BindingTable::idsOf(const KaObject* object) const {
  GateLock lock(gate_);
  std::vector<int> ids;
  for (auto& [id, o] : bound_) {
    if (o == object) ids.push_back(id);
  }
  return ids;
}

int BindingTable::idOf(const KaObject* object) const {
  std::vector<int> ids = idsOf(object);
  return ids.empty() ? 0 : ids.front();
}

KaObject* BindingTable::objectOf(int id) const {
  GateLock lock(gate_);
  auto it = bound_.find(id);
  return it == bound_.end() ? nullptr : it->second;
}

bool BindingTable::render(int id, std::string& text) const {
  text.clear();
  KaObject* object = objectOf(id);
  if (!object) return false;
  char buffer[kTextSize] = {};
  if (object->render(sizeof buffer - 1, buffer)) text = buffer;
  return true;
}

int BindingTable::commit(int id, const char* text) {
  KaObject* object = objectOf(id);
  if (!object) return -1;
  return object->parse(text ? text : "") ? 0 : -2;
}

void BindingTable::changed(const KaObject* object) {
  if (!refresh) return;
  for (int id : idsOf(object)) refresh(id);
}

void BindingTable::forget(const KaObject* object) {
  std::vector<int> ids;
  {
    GateLock lock(gate_);
    ids = idsOf(object);
    for (int id : ids) bound_.erase(id);
  }
  if (refresh)
    for (int id : ids) refresh(id);
}
