// The packet header on the wire, the peer address record and the queued packet.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "net/MessageHeader.h"
#include "net/PeerAddress.h"
#include "net/UDP_Packet.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes bytes_of(const MessageHeader& h) {
  Bytes out(MessageHeader::kSize);
  h.write(out.data());
  return out;
}

MessageHeader header_from(const Bytes& wire) {
  MessageHeader h;
  EXPECT_TRUE(MessageHeader::read(wire.data(), wire.size(), &h));
  return h;
}

MessageHeader host_header(uint32_t link, uint16_t type, uint16_t length) {
  MessageHeader h;
  h.link_id = link;
  h.type = type;
  h.length = length;
  return h;
}

}  // namespace

TEST(MessageHeader, HostHeaderGoesOnTheWireInNetworkOrder) {
  MessageHeader h = host_header(0x01020304, 55, 12);
  ASSERT_TRUE(h.to_network());
  const Bytes wire = {0x01, 0x02, 0x03, 0x04, 0x00, 0x00, 0x4E, 0x4E, 0x00, 0x37, 0x00, 0x0C};
  EXPECT_EQ(bytes_of(h), wire);
}

TEST(MessageHeader, WireBytesReadInHostOrder) {
  const Bytes wire = {0x00, 0x00, 0x03, 0xE9, 0x12, 0x34, 0x4E, 0x4E, 0x00, 0xC9, 0x01, 0x02};
  MessageHeader h = header_from(wire);
  ASSERT_TRUE(h.to_host());
  EXPECT_EQ(h.link_id, 1001u);
  EXPECT_EQ(h.reserved, 0x1234);
  EXPECT_EQ(h.marker, 0x4848);
  EXPECT_EQ(h.type, 201);
  EXPECT_EQ(h.length, 258);
}

TEST(MessageHeader, ConversionIsDoneOnlyWhenDue) {
  // Host order already: to_host changes nothing.
  MessageHeader host = host_header(0x0A0B0C0D, 60, 8);
  const Bytes host_bytes = bytes_of(host);
  ASSERT_TRUE(host.to_host());
  EXPECT_EQ(bytes_of(host), host_bytes);

  // Network order already: converting to network again changes nothing.
  MessageHeader net = host;
  ASSERT_TRUE(net.to_network());
  const Bytes net_bytes = bytes_of(net);
  ASSERT_TRUE(net.to_network());
  EXPECT_EQ(bytes_of(net), net_bytes);

  // And back once gives the original.
  ASSERT_TRUE(net.to_host());
  ASSERT_TRUE(net.to_host());
  EXPECT_EQ(bytes_of(net), host_bytes);
}

TEST(MessageHeader, MarkerBytesAreNeverSwapped) {
  MessageHeader h = host_header(1, 2, 3);
  EXPECT_EQ(bytes_of(h)[6], 0x48);
  EXPECT_EQ(bytes_of(h)[7], 0x48);
  ASSERT_TRUE(h.to_network());
  EXPECT_EQ(bytes_of(h)[6], 0x4E);
  EXPECT_EQ(bytes_of(h)[7], 0x4E);
}

TEST(MessageHeader, InvalidMarkersAreRefusedAndLeftAlone) {
  const uint16_t markers[] = {0x0000, 0x4E48, 0x484E, 0xFFFF, 0x4E4F};
  for (uint16_t m : markers) {
    Bytes wire = {0x00, 0x00, 0x03, 0xE9, 0x00, 0x00, 0, 0, 0x00, 0x37, 0x00, 0x0C};
    std::memcpy(&wire[6], &m, 2);
    MessageHeader h = header_from(wire);
    EXPECT_FALSE(h.valid()) << std::hex << m;
    EXPECT_FALSE(h.to_host()) << std::hex << m;
    EXPECT_FALSE(h.to_network()) << std::hex << m;
    EXPECT_EQ(bytes_of(h), wire) << std::hex << m;
  }
}

TEST(MessageHeader, ReadNeedsTwelveBytes) {
  const Bytes eleven(11, 0x4E);
  MessageHeader h;
  EXPECT_FALSE(MessageHeader::read(eleven.data(), eleven.size(), &h));
  EXPECT_FALSE(MessageHeader::read(nullptr, 12, &h));
}

TEST(PeerAddress, DottedTextAndPortInNetworkOrder) {
  PeerAddress a("192.168.1.20", 1320);
  EXPECT_EQ(a.dotted(), "192.168.1.20");
  EXPECT_EQ(a.port(), 1320);
  // The socket address part as sendto takes it: port and address in wire order.
  uint8_t raw[16];
  std::memcpy(raw, a.sockaddr(), sizeof raw);
  EXPECT_EQ(raw[2], 0x05);
  EXPECT_EQ(raw[3], 0x28);
  EXPECT_EQ(raw[4], 192);
  EXPECT_EQ(raw[5], 168);
  EXPECT_EQ(raw[6], 1);
  EXPECT_EQ(raw[7], 20);
  EXPECT_EQ(a.remote_id, 0u);
  EXPECT_EQ(a.local_id, 0u);
}

TEST(PeerAddress, UnreadableTextGivesTheAllOnesAddress) {
  PeerAddress a("not an address", 1);
  EXPECT_EQ(a.dotted(), "255.255.255.255");
}

TEST(PeerAddress, SamePeerIgnoresTheTokens) {
  PeerAddress a("10.0.0.5", 1320);
  PeerAddress b("10.0.0.5", 1320);
  a.remote_id = 1234;
  b.local_id = 4321;
  EXPECT_TRUE(a == b);
  EXPECT_NE(a, PeerAddress("10.0.0.5", 1321));
  EXPECT_NE(a, PeerAddress("10.0.0.6", 1320));
}

TEST(PeerAddress, FromSocketAddressBytes) {
  const uint8_t sa[16] = {2, 0, 0x1F, 0x90, 127, 0, 0, 1};
  PeerAddress a = PeerAddress::from_sockaddr(sa);
  EXPECT_EQ(a.port(), 8080);
  EXPECT_EQ(a.dotted(), "127.0.0.1");
  EXPECT_TRUE(a.is_loopback());
  EXPECT_FALSE(PeerAddress("0.0.0.0", 1).is_loopback());
  EXPECT_TRUE(PeerAddress("0.0.0.0", 1).is_any());
}

TEST(UDP_Packet, CopiesTheDatagramAndShowsItsHeader) {
  Bytes wire = {0, 0, 0, 0, 0, 0, 0x4E, 0x4E, 0, 54, 0, 0};
  UDP_Packet p(PeerAddress("127.0.0.1", 5), 1320, wire.data(), static_cast<int>(wire.size()));
  wire[9] = 99;  // the packet keeps its own copy
  ASSERT_NE(p.header(), nullptr);
  EXPECT_EQ(p.header()->type, wire::flip16(uint16_t{54}));
  EXPECT_EQ(p.length, 12);
  EXPECT_EQ(p.port, 1320);
  EXPECT_FALSE(p.is_stop_marker());
}

TEST(UDP_Packet, OnlyAPacketMadeWithoutBytesStopsAWorker) {
  EXPECT_TRUE(UDP_Packet().is_stop_marker());
  UDP_Packet empty(PeerAddress("127.0.0.1", 5), 1, "", 0);
  EXPECT_FALSE(empty.is_stop_marker());
  EXPECT_EQ(empty.length, 0);
  EXPECT_EQ(empty.header(), nullptr);
  UDP_Packet short_one(PeerAddress("127.0.0.1", 5), 1, "abcdefghijk", 11);
  EXPECT_EQ(short_one.header(), nullptr);
}
