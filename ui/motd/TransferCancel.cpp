#include "ui/motd/TransferCancel.h"

#include <curl/curl.h>

void TransferCancel::cancel() {
  cancelled_.store(true);
  GateLock lock(gate_);
  if (multi_) curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void TransferCancel::attach(void* multi) {
  GateLock lock(gate_);
  multi_ = multi;
}
