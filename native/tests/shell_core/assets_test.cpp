/*
 * Checks the embedded asset table and the mapping from request paths to its entries. Expected
 * bytes are read from the files under KORVANE_SHELL_DIST, so a lookup is compared with the file it
 * was made from. The tests for damaged streams and for a missing page build small tables of their
 * own from Brotli streams made by compress(); the others that need a table share the one from
 * embedded_asset_table().
 */
#include "shell_core/assets.hpp"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "shell_core/asset_request.hpp"
#include "support/fixture.hpp"

namespace korvane::shell {
namespace {

// The bytes of the file that the test table embeds under `key`.
std::vector<unsigned char> dist_file(const std::string& key) {
  // The two parts are joined without a separator, which works because keys begin with "/".
  const std::string bytes = test::read_file(std::string(KORVANE_SHELL_DIST) + key);
  return {bytes.begin(), bytes.end()};
}

// Makes a Brotli stream for the hand-built tables. A failure is reported with EXPECT, since ASSERT
// can only be used in functions that return void.
std::vector<unsigned char> compress(std::string_view text) {
  std::vector<unsigned char> out(BrotliEncoderMaxCompressedSize(text.size()) + 16);
  // `n` goes in as the room in `out` and comes back as the length of the stream, hence the resize
  // below.
  std::size_t n = out.size();
  EXPECT_TRUE(BrotliEncoderCompress(11, 22, BROTLI_MODE_GENERIC, text.size(),
                                    reinterpret_cast<const uint8_t*>(text.data()), &n, out.data()));
  out.resize(n);
  return out;
}

const std::string kScript = "/assets/index-T3st0001.js";

TEST(asset_table, holds_the_five_interface_files_in_key_order) {
  const auto& table = embedded_asset_table();
  std::vector<std::string> keys;
  for (const auto& r : table.entries()) keys.emplace_back(r.key);
  // Vectors compare in order, so this checks the order of the keys as well as the set.
  EXPECT_EQ(keys, (std::vector<std::string>{"/assets/index-T3st0001.js", "/assets/index-T3st0002.css", "/favicon.svg",
                                            "/index.html", "/logo.svg"}));
  for (const auto& r : table.entries()) {
    auto file = dist_file(std::string(r.key));
    // `size` is the length after decompression. The next check also fails when the lookup gives
    // nothing, as an empty optional equals no vector.
    EXPECT_EQ(r.size, file.size()) << r.key;
    EXPECT_EQ(table.lookup(r.key), file) << r.key;
  }
}

// lookup() does no tidying of its own: a trailing space, a missing "/" or a folder name finds
// nothing. Forgiving matches belong to resolve_asset().
TEST(asset_table, lookup_matches_keys_byte_for_byte) {
  const auto& table = embedded_asset_table();
  struct Row {
    std::string key;
    bool found;
  } rows[] = {
      {"/index.html", true},   {kScript, true},     {"/INDEX.HTML", false},  // case matters
      {"index.html", false},                                                 // keys are absolute
      {"/index.html ", false}, {"/assets/", false}, {"", false},
  };
  for (const auto& row : rows) EXPECT_EQ(table.lookup(row.key).has_value(), row.found) << row.key;
}

TEST(asset_table, script_hash_is_the_sha256_of_the_served_script) {
  const auto& table = embedded_asset_table();
  auto hashes = table.script_hashes_for("/index.html");
  // Stops the test here on a wrong count, as hashes[0] is read below.
  ASSERT_EQ(hashes.size(), 1u);
  auto script = table.lookup(kScript);
  ASSERT_TRUE(script);
  EXPECT_EQ(hashes[0], script_hash(*script));
  // Two quotes, the 7 characters of "sha256-" and 44 of base64 for the 32 digest bytes: 2 + 7 + 44
  // = 53.
  EXPECT_EQ(hashes[0].size(), 53u);
  // A page that is not in the table gets the same hashes as the real one.
  EXPECT_EQ(table.script_hashes_for("/other.html"), hashes);
}

// Fixed digests pin the format apart from the table: padded base64 within single quotes, as a
// content security policy writes a hash source. Empty input is hashed too, not refused.
TEST(asset_table, script_hash_known_digest) {
  std::string abc = "abc";
  EXPECT_EQ(script_hash({reinterpret_cast<const unsigned char*>(abc.data()), abc.size()}),
            "'sha256-ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0='");
  EXPECT_EQ(script_hash({}), "'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU='");
}

TEST(asset_table, damaged_streams_yield_nothing) {
  const std::string text = "<!doctype html><title>x</title>" + std::string(500, 'a');
  auto good = compress(text);
  // The first half of a valid stream: it starts well and ends before the data is complete.
  auto truncated = std::vector<unsigned char>(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
  std::vector<unsigned char> garbage = {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x12};
  // Even an empty text compresses to a stream of at least one byte, so "/empty" has something to
  // decode.
  auto empty = compress("");
  // The third value is the recorded length. The text has 31 + 500 = 531 bytes, so the two entries
  // with a wrong length record 530 and 532 for a stream that is itself intact. Both must fail: a
  // mismatch in either direction counts as damage.
  EmbeddedAssetTable table({{"/good", good, text.size()},
                            {"/truncated", truncated, text.size()},
                            {"/garbage", garbage, text.size()},
                            {"/longer-than-recorded", good, text.size() - 1},
                            {"/shorter-than-recorded", good, text.size() + 1},
                            {"/empty", empty, 0}},
                           {});
  auto out = table.lookup("/good");
  ASSERT_TRUE(out);
  EXPECT_EQ(std::string(out->begin(), out->end()), text);
  for (const char* key : {"/truncated", "/garbage", "/longer-than-recorded", "/shorter-than-recorded"})
    EXPECT_FALSE(table.lookup(key)) << key;
  // A found but empty asset differs from a failed lookup: the optional holds a vector of no bytes.
  EXPECT_EQ(table.lookup("/empty"), std::vector<unsigned char>{});
}

TEST(asset_table, lookups_from_many_threads_each_get_their_own_buffer) {
  const auto& table = embedded_asset_table();
  const auto expected = dist_file(kScript);
  std::vector<std::thread> threads;
  // One counter per thread, so the threads write to separate elements and need no lock. They are
  // read after the joins.
  std::vector<int> mismatches(8, 0);
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 50; ++i)
        if (table.lookup(kScript) != expected) ++mismatches[static_cast<std::size_t>(t)];
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(mismatches, std::vector<int>(8, 0));
}

// Compares both the key and the bytes served. A row that ends at "/index.html" does not show which
// step led there, since the last fall-back gives the same page: "/index" could reach it through
// the ".html" step or through the fall-back. The order of the steps is pinned by
// candidates_in_lookup_order.
TEST(asset_request, paths_map_onto_files_with_fall_backs) {
  const auto& table = embedded_asset_table();
  struct Row {
    std::string path, served;
  } rows[] = {
      // the bare origin and the root
      {"", "/index.html"},
      {"/", "/index.html"},
      // files, with one trailing "/" dropped and doubled separators collapsed
      {kScript, kScript},
      {"/favicon.svg", "/favicon.svg"},
      {"/favicon.svg/", "/favicon.svg"},
      {"//favicon.svg", "/favicon.svg"},
      {"/./favicon.svg", "/favicon.svg"},
      // percent-decoded before the lookup
      {"/%61ssets/index-T3st0001.js", kScript},
      {"/favicon%2Esvg", "/favicon.svg"},
      // the ".html" step
      {"/index", "/index.html"},
      // paths that name no file give the page
      {"/no-such-page", "/index.html"},
      {"/assets/index-missing.js", "/index.html"},
      {"/deep/link/to/a/view", "/index.html"},
      {"/INDEX.HTML", "/index.html"},
      {"/../index.html", "/index.html"},
  };
  for (const auto& row : rows) {
    auto served = resolve_asset(table, row.path);
    ASSERT_TRUE(served) << row.path;
    EXPECT_EQ(served->key, row.served) << row.path;
    EXPECT_EQ(served->bytes, dist_file(row.served)) << row.path;
  }
}

TEST(asset_request, candidates_in_lookup_order) {
  EXPECT_EQ(asset_candidates("/assets/app"),
            (std::vector<std::string>{"/assets/app", "/assets/app.html", "/assets/app/index.html", "/index.html"}));
  // "/" turns into "/index.html" before the suffixes are added, so the list holds odd names and
  // ends with a repeat of its first entry. Repeats are kept.
  EXPECT_EQ(asset_candidates("/"),
            (std::vector<std::string>{"/index.html", "/index.html.html", "/index.html/index.html", "/index.html"}));
}

// The page is the last candidate for a path, so without it an unknown path gives nothing, while a
// file that exists is still served under its own key.
TEST(asset_request, nothing_served_when_even_the_page_is_missing) {
  auto css = compress("a{}");
  EmbeddedAssetTable table({{"/style.css", css, 3}}, {});
  EXPECT_FALSE(resolve_asset(table, "/"));
  EXPECT_FALSE(resolve_asset(table, "/missing"));
  auto served = resolve_asset(table, "/style.css");
  ASSERT_TRUE(served);
  EXPECT_EQ(served->content_type, "text/css");
}

TEST(asset_request, percent_decoding_replaces_bad_utf8) {
  // U+FFFD, the replacement character, in UTF-8. A sequence cut short gives one of them, as "%C3"
  // does. In "%ED%A0%80" the byte A0 may not follow ED, so each of the three bytes is replaced by
  // itself; C0 can start no sequence, which gives two for "%C0%AF".
  const std::string bad = "\xEF\xBF\xBD";
  struct Row {
    std::string in, out;
  } rows[] = {
      {"%41%62c", "Abc"},
      {"%c3%A9", "\xC3\xA9"},
      {"%F0%9F%98%80", "\xF0\x9F\x98\x80"},
      // not escapes: left as they are
      {"%zz", "%zz"},
      {"%4", "%4"},
      {"100%", "100%"},
      // bytes that are not UTF-8
      {"%FF", bad},
      {"%C3", bad},
      {"a%C3b", "a" + bad + "b"},
      {"%ED%A0%80", bad + bad + bad},  // a surrogate
      {"%C0%AF", bad + bad},           // overlong
  };
  for (const auto& row : rows) EXPECT_EQ(percent_decode_lossy(row.in), row.out) << row.in;
}

// The extension is matched without regard to case and is looked for in the last path segment: the
// dot in "/dir.v2/noext" belongs to a folder, so that key gets the general binary type.
TEST(asset_request, content_types_by_extension) {
  struct Row {
    const char* key;
    const char* type;
  } rows[] = {
      {"/index.html", "text/html"},
      {"/assets/index-x.js", "text/javascript"},  // module scripts need a script type
      {"/assets/index-x.css", "text/css"},
      {"/favicon.svg", "image/svg+xml"},
      {"/icon.PNG", "image/png"},
      {"/font.woff2", "font/woff2"},
      {"/data.json", "application/json"},
      {"/noext", "application/octet-stream"},
      {"/dir.v2/noext", "application/octet-stream"},
  };
  for (const auto& row : rows) EXPECT_EQ(content_type_for(row.key), row.type) << row.key;
}

}  // namespace
}  // namespace korvane::shell
