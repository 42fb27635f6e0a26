// The callback that delivers one message type: the packet's header and body reach
// the member function in host order, in place; packets with a short payload or an
// invalid marker are not delivered; a blob's declared length is clamped to what it
// holds; random packets never crash it.

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "foundation/MsgArgs.h"
#include "net/CoreMessages.h"
#include "net/MessageHeader.h"
#include "net/NetMsgObserver.h"
#include "net/peers/CloneMessages.h"
#include "tests/support/WireBytes.h"

namespace {

struct Recorder {
  int keys = 0;
  int pokes = 0;
  CLONE_Key last_key{};
  std::vector<std::string> texts;

  void on_key(CLONE_Key* body) {
    if (!body) {
      ++pokes;
      return;
    }
    ++keys;
    last_key = *body;
  }
  int on_command(CLONE_Command* body) {
    texts.push_back(body ? std::string(body->text_view()) : "<poke>");
    return 1;
  }
};

// A packet as it arrives: header and body in network order.
Bytes packet(uint16_t type, const Bytes& body, uint16_t declared_length) {
  Bytes out = {0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x4E, 0x4E,
               static_cast<uint8_t>(type >> 8), static_cast<uint8_t>(type),
               static_cast<uint8_t>(declared_length >> 8), static_cast<uint8_t>(declared_length)};
  out.resize(MessageHeader::kSize + body.size());
  if (!body.empty()) std::memcpy(out.data() + MessageHeader::kSize, body.data(), body.size());
  return out;
}

Bytes key_wire() {
  CLONE_Key key = CLONE_Key::make(0x101, 0x41, 0x1E0001, 2, 0xA0B0C0D0);
  body_to_network(key);
  return bytes_of(key);
}

int fire_pointer(Callback& cb, Bytes& bytes) {
  MsgArgs args;
  args.add_pointer(bytes.data());
  return cb.fire(&args);
}

int fire_blob(Callback& cb, const Bytes& bytes) {
  MsgArgs args;
  args.add_blob(bytes.data(), static_cast<uint32_t>(bytes.size()));
  return cb.fire(&args);
}

}  // namespace

TEST(NetMsgObserver, ConvertsHeaderAndBodyInPlaceThenCalls) {
  Recorder r;
  NetMsgObserver<Recorder, CLONE_Key> cb(&r, &Recorder::on_key);
  Bytes bytes = packet(clone_msg::kKey, key_wire(), 24);

  EXPECT_EQ(fire_pointer(cb, bytes), 0);
  ASSERT_EQ(r.keys, 1);
  EXPECT_EQ(r.last_key.marker, wire::kHostMarker);
  EXPECT_EQ(r.last_key.message, 0x101u);
  EXPECT_EQ(r.last_key.code, 0x41u);
  EXPECT_EQ(r.last_key.second, 0x1E0001u);
  EXPECT_EQ(r.last_key.modifiers, 2);
  EXPECT_EQ(r.last_key.origin, 0xA0B0C0D0u);

  MessageHeader header;
  ASSERT_TRUE(MessageHeader::read(bytes.data(), bytes.size(), &header));
  EXPECT_EQ(header.marker, wire::kHostMarker);
  EXPECT_EQ(header.link_id, 0x400u);
  EXPECT_EQ(header.type, clone_msg::kKey);
  EXPECT_EQ(header.length, 24);
  EXPECT_EQ(Bytes(bytes.begin() + 12, bytes.end()), bytes_of(r.last_key)) << "body converted in place";

  // Firing the same (now host-order) packet again delivers the same values.
  fire_pointer(cb, bytes);
  EXPECT_EQ(r.keys, 2);
  EXPECT_EQ(r.last_key.code, 0x41u);
}

TEST(NetMsgObserver, PokeCallsWithNull) {
  Recorder r;
  NetMsgObserver<Recorder, CLONE_Key> cb(&r, &Recorder::on_key);
  EXPECT_EQ(cb.poke(), 0);
  EXPECT_EQ(r.pokes, 1);
  EXPECT_EQ(cb.target(), &r);
}

TEST(NetMsgObserver, IntMemberFunctionsDoNotStopTheList) {
  Recorder r;
  NetMsgObserver<Recorder, CLONE_Command> cb(&r, &Recorder::on_command);
  Bytes body = CLONE_Command::build(1, clone_cmd::kName, 0, 0, "Rogue", 2);
  body_to_network(*CLONE_Command::in(body));
  Bytes bytes = packet(clone_msg::kUpdate, body, static_cast<uint16_t>(body.size()));
  EXPECT_EQ(fire_pointer(cb, bytes), 0);
  cb.poke();
  EXPECT_EQ(r.texts, (std::vector<std::string>{"Rogue", "<poke>"}));
}

TEST(NetMsgObserver, BuildingWithoutTargetThrows) {
  EXPECT_THROW((NetMsgObserver<Recorder, CLONE_Key>(nullptr, &Recorder::on_key)),
               Callback::InvalidArguments);
  Recorder r;
  void (Recorder::*none)(CLONE_Key*) = nullptr;
  EXPECT_THROW((NetMsgObserver<Recorder, CLONE_Key>(&r, none)), Callback::InvalidArguments);
}

struct Refused {
  const char* what;
  Bytes bytes;
};

TEST(NetMsgObserver, UndeliverablePacketsAreNotDelivered) {
  Bytes body = key_wire();
  Bytes bad_body = body;
  bad_body[0] = 0x41;
  Bytes bad_header = packet(clone_msg::kKey, body, 24);
  bad_header[6] = 0x00;
  const Refused cases[] = {
      {"payload one byte short", packet(clone_msg::kKey, Bytes(body.begin(), body.end() - 1), 23)},
      {"declared one byte short", packet(clone_msg::kKey, body, 23)},
      {"no payload", packet(clone_msg::kKey, {}, 0)},
      {"invalid body marker", packet(clone_msg::kKey, bad_body, 24)},
      {"invalid header marker", bad_header},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.what);
    Recorder r;
    NetMsgObserver<Recorder, CLONE_Key> cb(&r, &Recorder::on_key);
    Bytes bytes = c.bytes;
    fire_blob(cb, bytes);
    fire_pointer(cb, bytes);
    EXPECT_EQ(r.keys, 0);
    EXPECT_EQ(r.pokes, 0);
  }
}

TEST(NetMsgObserver, MissingOrForeignElementDeliversNothing) {
  Recorder r;
  NetMsgObserver<Recorder, CLONE_Key> cb(&r, &Recorder::on_key);
  MsgArgs none;
  cb.fire(&none);
  cb.fire(nullptr);
  MsgArgs number;
  number.add_int(12);
  cb.fire(&number);
  MsgArgs null_pointer;
  null_pointer.add_pointer(nullptr);
  cb.fire(&null_pointer);
  EXPECT_EQ(r.keys + r.pokes, 0);
}

// A header that claims more than arrived: the claim is cut to the blob's size, so a
// command text is clamped to the bytes that are really there.
TEST(NetMsgObserver, BlobPayloadLengthIsClampedToWhatArrived) {
  Recorder r;
  NetMsgObserver<Recorder, CLONE_Command> cb(&r, &Recorder::on_command);
  Bytes body = CLONE_Command::build(1, clone_cmd::kCommandLine, 0, 0, "launch all", 2);
  body_to_network(*CLONE_Command::in(body));
  Bytes truncated(body.begin(), body.begin() + 24 + 6);  // "launch" without the rest
  fire_blob(cb, packet(clone_msg::kCommand, truncated, 2000));
  ASSERT_EQ(r.texts.size(), 1u);
  EXPECT_EQ(r.texts[0], "launc");  // the last byte that arrived becomes the NUL

  fire_blob(cb, packet(clone_msg::kCommand, Bytes(body.begin(), body.begin() + 23), 2000));
  EXPECT_EQ(r.texts.size(), 1u) << "short of the fixed part: not delivered";
}

// Takes any body and checks what a delivered body promises.
struct AnyBody {
  int delivered = 0;
  size_t payload = 0;  // at most this many body bytes arrived
  template <typename M>
  void on(M* body) {
    ASSERT_NE(body, nullptr);
    ++delivered;
    expect_sound(*body, payload);
  }
};

template <typename M>
std::unique_ptr<Callback> observe(AnyBody& r) {
  return std::make_unique<NetMsgObserver<AnyBody, M>>(&r, &AnyBody::on<M>);
}

// Random packets of random length, often with valid markers, through an observer
// of every body type and both element kinds. With a pointer the header's length is
// first clamped to what arrived, as the dispatch does.
TEST(NetMsgObserver, RandomPacketsNeverCrash) {
  AnyBody r;
  std::vector<std::unique_ptr<Callback>> observers;
  observers.push_back(observe<CORE_Ping>(r));
  observers.push_back(observe<CORE_Ping64>(r));
  observers.push_back(observe<CORE_TokenExchange>(r));
  observers.push_back(observe<CLONE_Key>(r));
  observers.push_back(observe<CLONE_Hotstring>(r));
  observers.push_back(observe<CLONE_Mouse>(r));
  observers.push_back(observe<CLONE_ShortPair>(r));
  observers.push_back(observe<CLONE_Ping>(r));
  observers.push_back(observe<CLONE_Command>(r));
  observers.push_back(observe<CLONE_RoundRobin_Add>(r));
  observers.push_back(observe<CLONE_RoundRobin_Key>(r));

  std::mt19937 rng(1320);
  for (int round = 0; round < 3000; ++round) {
    size_t n = rng() % 4 == 0 ? rng() % 1200 : rng() % 64;
    Bytes bytes(n);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(rng());
    if (n >= 8 && rng() % 4) bytes[6] = bytes[7] = rng() % 2 ? 0x4E : 0x48;
    if (n >= 14 && rng() % 4) bytes[12] = bytes[13] = rng() % 2 ? 0x4E : 0x48;
    if (n >= 12 && rng() % 2) {  // a plausible declared length, in network order
      uint16_t declared = static_cast<uint16_t>(rng() % (n + 8));
      bytes[10] = static_cast<uint8_t>(declared >> 8);
      bytes[11] = static_cast<uint8_t>(declared);
    }
    r.payload = n > 12 ? n - 12 : 0;

    for (auto& cb : observers) {
      Bytes copy = bytes;
      cb->fire(nullptr);
      MsgArgs blob;
      blob.add_blob(copy.data(), static_cast<uint32_t>(copy.size()));
      cb->fire(&blob);
    }

    MessageHeader header;
    if (!MessageHeader::read(bytes.data(), bytes.size(), &header) || !header.to_host()) continue;
    header.length = static_cast<uint16_t>(std::min<size_t>(header.length, n - 12));
    header.write(bytes.data());
    for (auto& cb : observers) {
      Bytes copy = bytes;
      fire_pointer(*cb, copy);
    }
  }
  EXPECT_GT(r.delivered, 0) << "the random packets reached the bodies at all";
}
