/*
 * Implements stat access and the category and passive-flag conversions by looking them up in
 * shared tables, so texts and fields are defined in one place.
 */
#include "db/item.hpp"

namespace korvane {
namespace {

const ItemCategoryTexts& texts_of(ItemCategory c) {
  for (const auto& t : kItemCategories)
    if (t.value == c) return t;
  // A value missing from the table borrows the texts of the second entry.
  return kItemCategories[1];
}

}  // namespace

float& StatVector::operator[](size_t i) {
  // at() checks the index, then the member pointer found there selects the float in this object.
  return this->*kStatFields.at(i).member;
}
const float& StatVector::operator[](size_t i) const {
  return this->*kStatFields.at(i).member;
}

StatVector& StatVector::operator+=(const StatVector& o) {
  for (const auto& f : kStatFields) this->*f.member += o.*f.member;
  return *this;
}

std::string_view category_display_name(ItemCategory c) {
  return texts_of(c).display;
}
std::string_view category_storage_text(ItemCategory c) {
  return texts_of(c).storage;
}
std::string_view category_json_name(ItemCategory c) {
  return texts_of(c).json;
}

ItemCategory category_from_storage(std::string_view s) {
  for (const auto& t : kItemCategories)
    if (t.storage == s) return t.value;
  return ItemCategory::Basic;
}

PassiveFlags PassiveFlags::from_stored(int64_t v) {
  // Keeps the low 32 bits, so 4294967297 becomes 1. A result above kAll is dropped whole, not
  // masked down to its known bits.
  auto low = static_cast<uint32_t>(static_cast<uint64_t>(v) & 0xFFFFFFFFu);
  if (low > kAll) return PassiveFlags{};
  return PassiveFlags{low};
}

}  // namespace korvane
