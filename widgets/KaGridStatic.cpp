#include "widgets/KaGridStatic.h"

KaGridStatic::KaGridStatic(const char* text) : text_(text ? text : "") {
  text_.changes().add_node(this, &KaGridStatic::onText);
}

KaGridStatic::~KaGridStatic() { delete text_.changes().remove_by_target(this); }

int KaGridStatic::onText(void*, void* self, MsgArgs*) {
  static_cast<KaGridStatic*>(self)->markDirty();
  return 0;
}

int KaGridStatic::setText(const char* text) {
  if (!text) return -1;
  return text_.set(text) ? 0 : -2;
}
