#include "widgets/KaGridGadget.h"

#include "foundation/KaObject.h"
#include "foundation/MsgCB.h"

KaGridGadget::KaGridGadget(KaObject* value, bool editable) : value_(value) {
  if (editable) makeEditable();
  if (value_) value_->changes().add_node(this, &KaGridGadget::onValue);
}

KaGridGadget::~KaGridGadget() { drop(); }

void KaGridGadget::drop() {
  GateLock lock(gate_);
  if (!value_) return;
  delete value_->changes().remove_by_target(this);
  value_ = nullptr;
}

int KaGridGadget::onValue(void*, void* self, MsgArgs*) {
  static_cast<KaGridGadget*>(self)->markDirty();
  return 0;
}

std::string KaGridGadget::text() const {
  GateLock lock(gate_);
  if (!value_) return "";
  char buffer[kRenderSize] = {};
  try {
    if (!value_->render(sizeof buffer - 1, buffer)) return "###";
  } catch (...) {
    return "*NA*";
  }
  return buffer;
}

KaObject* KaGridGadget::editValue() {
  GateLock lock(gate_);
  return value_;
}

int KaGridGadget::setText(const char* text) {
  GateLock lock(gate_);
  if (!value_ || !text) return -1;
  try {
    return value_->parse(text) ? 0 : -2;
  } catch (...) {
    return -2;
  }
}

int KaGridGadget::getText(size_t capacity, char* buffer) const {
  GateLock lock(gate_);
  if (!value_ || !buffer || capacity == 0) return -1;
  try {
    return value_->render(capacity, buffer) ? 0 : -2;
  } catch (...) {
    return -2;
  }
}
