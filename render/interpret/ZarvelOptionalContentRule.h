// Which optional content shows: one rule for the picture and for page text,
// so that text hidden from the page is left out of its text as well.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fonts/ZarvelFontRasterizer.h"
#include "render/devices/ZarvelRenderDevice.h"

namespace zarvel {

class TPDFDictionary;
class TPDFObject;

// A group is hidden when the catalog's default configuration ("OCProperties"
// /D, with its BaseState, ON and OFF) switches it off; its own usage for
// the output's purpose (View or Print) has the last word. A membership
// dictionary (OCMD) shows its content by its policy (AnyOn unless "P" says
// otherwise) over its groups' default states.
class TPDFOptionalContentRule {
public:
  // Groups of one membership dictionary at most; more are not looked at.
  static constexpr int32_t kMaxMembershipGroups = 256;

  // Reads the default configuration of `properties`, the catalog's
  // "OCProperties" (nullptr: every group starts on). References are read
  // through `resolve`, through the object model when it is empty.
  void ReadDefaults(TPDFObject* properties, TResolveReferenceEvent resolve);
  bool GroupOffByDefault(const TPDFObject* groupReference) const;
  // What a group or membership dictionary (or a reference to one) makes of
  // its content: 1 visible, 0 hidden, -1 nothing said.
  int32_t GroupVisibility(TPDFObject* reference, TRenderUsage usage) const;
  // The same for a marked-content sequence: the tag and the properties
  // operand of BDC as written ("/OC", "/name"), the name looked up in the
  // "Properties" of `resources`. Any other tag says nothing.
  int32_t MarkedContentVisibility(TPDFDictionary* resources, std::string_view tag, std::string_view properties,
                                  TRenderUsage usage) const;

private:
  TPDFObject* Resolve(TPDFObject* value) const;

  TResolveReferenceEvent fResolve;
  std::vector<std::string> fGroupsOn, fGroupsOff;  // reference texts ("7 0 R")
  bool fBaseStateOff = false;
};

}  // namespace zarvel
