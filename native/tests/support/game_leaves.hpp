#pragma once
// The leaves of the shape the League client and the game present, and their near
// misses, for tests of which clients take which certificate. A client trusts
// `root()` alone: a private-root peer (the League client, the game) overlooks the
// leaf's name, SHA-1 and dates, and an ordinary client (the public services)
// refuses each of them; neither takes a leaf whose signature is not the root's,
// a leaf under another root, an expired certificate above the leaf, MD5, a 512-bit
// key or TLS 1.1.
//
//   for (const auto& c : test::kGameLeaves) {
//     FakeHttpsServer srv(c.leaf, c.tls);
//     ... a client trusting c.root() takes it when c.private_root_ok (or c.ordinary_ok)
//   }
#include <string>

#include "support/fake_https.hpp"

namespace korvane::test {

struct GameLeaf {
  const char* what;
  CertKind leaf;
  bool private_root_ok;  // taken by a private-root peer
  bool ordinary_ok;      // taken by an ordinary client
  ServerTls tls = ServerTls::Default;

  // The root the client is given: the game's, or the expired one above GameExpiredRoot.
  const std::string& root() const {
    return leaf == CertKind::GameExpiredRoot ? game_pki().expired_root_pem : game_pki().root_pem;
  }
};

inline const GameLeaf kGameLeaves[] = {
    {"game-like", CertKind::GameLike, true, false},
    {"rclient", CertKind::GameRclient, true, false},
    {"SHA-1", CertKind::GameSha1, true, false},
    {"expired", CertKind::GameExpired, true, false},
    {"clean", CertKind::GameClean, true, true},
    {"forged", CertKind::GameForged, false, false},
    {"another root", CertKind::Untrusted, false, false},
    {"expired intermediate", CertKind::GameExpiredIntermediate, false, false},
    {"expired root", CertKind::GameExpiredRoot, false, false},
    {"MD5", CertKind::GameMd5, false, false},
    {"512-bit key", CertKind::GameSmallKey, false, false, ServerTls::UpToTls12},
    {"TLS 1.1", CertKind::GameClean, false, false, ServerTls::Tls11Only},
};

}  // namespace korvane::test
