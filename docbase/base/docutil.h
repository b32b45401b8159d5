// Replacing parts of a position document in place: a rewritten part keeps its
// place among its siblings, so that saving a position twice writes the same
// bytes and a diff of two saves shows only what changed.
#pragma once

#include <string_view>
#include <vector>

#include "platform/ridoz/ridoz.h"

namespace grum::docbase {

// Removes every attribute and every child element of `elem`.
void ClearElement(RElem elem);

// Makes the children of `parent` named `name` copies of `sources`, in order:
// the k-th existing child is reused for the k-th source, further existing
// ones are deleted, missing ones appended. A child that does not come out
// identical to its source (text content cannot be cleared) is replaced by a
// fresh copy in its place (the elements after it are moved along).
void ReplaceChildrenInPlace(RElem parent, std::string_view name, const std::vector<RElem>& sources);

// The first child named `name`, or a new one appended.
RElem FindOrAddChild(RElem parent, std::string_view name);

// The first child named `name` emptied in its place (attributes and
// children), every further child of that name removed; a new one appended
// when there is none.
RElem ReuseFirstChild(RElem parent, std::string_view name);

// For i = 0 .. count-1 the first child named `prefix` followed by i in plain
// decimal (no sign, no leading zero: "load_0", "load_12"), 0 where there is
// none; found in one pass over the children, so that reading n numbered
// children is not quadratic in n.
std::vector<RElem> NumberedChildren(RElem parent, std::string_view prefix, std::size_t count);

}  // namespace grum::docbase
