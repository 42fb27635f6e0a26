#include "widgets/BindingTable.h"

#include "foundation/KaObject.h"
#include "foundation/MsgArgs.h"

BindingTable::~BindingTable() {
  GateLock lock(gate_);
  for (auto& [id, object] : bound_) delete object->changes().remove_by_target(this);
  bound_.clear();
}

int BindingTable::bind(KaObject* object, int id) {
  if (!object || id == 0) return -1;
  {
    GateLock lock(gate_);
    auto it = bound_.find(id);
    if (it != bound_.end()) return it->second == object ? 0 : -2;
    bound_[id] = object;
    if (!object->changes().find_by_target(this)) object->changes().add_node(this, &BindingTable::onChanged);
  }
  if (refresh) refresh(id);
  return 0;
}

int BindingTable::unbind(KaObject* object, int id) {
  {
    GateLock lock(gate_);
    auto it = bound_.find(id);
    if (!object || it == bound_.end() || it->second != object) return -1;
    bound_.erase(it);
    if (idOf(object) == 0) delete object->changes().remove_by_target(this);
  }
  if (refresh) refresh(id);
  return 0;
}

int BindingTable::idOf(const KaObject* object) const {
  GateLock lock(gate_);
  for (auto& [id, o] : bound_) {
    if (o == object) return id;
  }
  return 0;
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

int BindingTable::onChanged(void*, void* self, MsgArgs* args) {
  auto* table = static_cast<BindingTable*>(self);
  // The change list tells the object as the last element of its list.
  KaObject* changed = nullptr;
  if (args) {
    for (uint16_t i = args->count(); i-- > 0;) {
      if (const MsgArg* a = args->at(i); a && a->kind == MsgArg::Pointer) {
        changed = static_cast<KaObject*>(a->value.p);
        break;
      }
    }
  }
  const int id = table->idOf(changed);
  if (id != 0 && table->refresh) table->refresh(id);
  return 0;
}
