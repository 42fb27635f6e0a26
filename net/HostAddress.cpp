#include "net/HostAddress.h"

#include "net/UdpSocket.h"

std::string HostAddress::local() {
  const std::string a = UdpSocket::host_ipv4();
  return a.empty() ? "0.0.0.0" : a;
}
