#include "layout/CursorRequests.h"

#include <algorithm>

bool CursorRequests::add(const Request& request) {
  std::lock_guard<std::mutex> lock(mu_);
  auto same = std::find_if(waiting_.begin(), waiting_.end(), [&](const Request& r) { return r.clone == request.clone; });
  if (same != waiting_.end()) {
    if (same->kind != Kind::kClose) *same = request;
    return false;
  }
  if (waiting_.size() >= kMaxWaiting) {
    ++dropped_;
    return false;
  }
  waiting_.push_back(request);
  return waiting_.size() == 1;
}

std::vector<CursorRequests::Request> CursorRequests::take() {
  std::lock_guard<std::mutex> lock(mu_);
  std::vector<Request> out;
  out.swap(waiting_);
  return out;
}

size_t CursorRequests::waiting() const {
  std::lock_guard<std::mutex> lock(mu_);
  return waiting_.size();
}

size_t CursorRequests::dropped() const {
  std::lock_guard<std::mutex> lock(mu_);
  return dropped_;
}
