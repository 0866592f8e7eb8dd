// The on and off appearances of check boxes and radio widgets in the five
// styles: cross, check, dot, and the framed check and dot.
//
// One painter draws both: the off appearance is taken first and the mark
// is drawn over it for the on appearance, so the two always share a frame.
#include <algorithm>
#include <cmath>
#include <string>

#include "api/codes/ZarvelCodeValues.h"
#include "content/ZarvelPainter.h"
#include "core/ZarvelStructure.h"
#include "forms/ZarvelForm.h"

namespace zarvel {

namespace {

// The styles and mark positions callers pass, from the lists the public
// header's descriptions name; other codes build nothing.
#define ZARVEL_CODE(Value, Name, Meaning) Value,
// The codes listed in the included tables are expanded into plain arrays, and IsListedCode checks
// a caller's style and position against them.
constexpr int32_t kCheckStyles[] = {
#include "api/codes/ZarvelFormCheckStyles.inc"
};
constexpr int32_t kCheckPositions[] = {
#include "api/codes/ZarvelFormCheckPositions.inc"
};
#undef ZARVEL_CODE

// These are 0 to 255 components scaled to the 0 to 1 range the painter takes.
constexpr double kFrameBlue[3] = {28.0 / 255, 81.0 / 255, 128.0 / 255};
constexpr double kFrameFill[3] = {239.0 / 255, 239.0 / 255, 1.0};
constexpr double kMarkGreen[3] = {33.0 / 255, 161.0 / 255, 33.0 / 255};

// Cx and Cy are the mark's centre. U is a tenth of the shorter side, so every shape scales with
// the field.
struct TMarkBox {
  double Cx, Cy, U;
};

void DrawOff(TPDFPainter& painter, int32_t style, const TMarkBox& m) {
  const double u = m.U;
  switch (style) {
    case 0:
    case 1:
      painter.SetLineWidth(u);
      // The square runs from the centre plus and minus 4.5u, and its stroke of width u reaches
      // 0.5u further. With a 20 by 20 field, u is 2, the square is 18 wide, and its stroke touches
      // the edges at 0 and 20.
      painter.DrawBox(m.Cx - 4.5 * u, m.Cy + 4.5 * u, 9 * u, 9 * u, false, true);
      break;
    case 2:
      painter.SetLineColor(0, 0, 0);
      painter.SetLineWidth(u);
      painter.DrawCircle(m.Cx, m.Cy, 4.5 * u, false, true);
      break;
    default:
      painter.SetLineWidth(0.75 * u);
      painter.SetLineColor(kFrameBlue[0], kFrameBlue[1], kFrameBlue[2]);
      painter.SetFillColor(kFrameFill[0], kFrameFill[1], kFrameFill[2]);
      // The framed check uses a square and every other framed style a circle, both of radius
      // 4.625u.
      if (style == 3) painter.DrawBox(m.Cx - 4.625 * u, m.Cy + 4.625 * u, 9.25 * u, 9.25 * u, true, true);
      else painter.DrawCircle(m.Cx, m.Cy, 4.625 * u, true, true);
      break;
  }
}

// The painter still carries the state DrawOff set, so each mark sets its own width, cap and
// colours before drawing.
void DrawMark(TPDFPainter& painter, int32_t style, const TMarkBox& m) {
  const double u = m.U, cx = m.Cx, cy = m.Cy;
  switch (style) {
    case 0:
    case 1:
      // Line cap 2 projects the stroke ends, so the cross and check reach slightly past their end
      // points.
      painter.SetLineWidth(u * std::sqrt(2.0));
      painter.SetLineCap(2);
      painter.SetLineColor(0, 0, 0);
      if (style == 0) {
        painter.DrawLine(cx - 2 * u, cy + 2 * u, cx + 2 * u, cy - 2 * u);
        painter.DrawLine(cx - 2 * u, cy - 2 * u, cx + 2 * u, cy + 2 * u);
      } else {
        painter.StartPath(cx - 2 * u, cy - 0.5 * u);
        painter.LineTo(cx - u, cy - 1.5 * u);
        painter.LineTo(cx + 2 * u, cy + 1.5 * u);
        painter.DrawPath(false, true);
      }
      break;
    case 2:
      painter.SetFillColor(0, 0, 0);
      // The dot has radius 1.8u, inside the 4.5u ring drawn for the off state.
      painter.DrawCircle(cx, cy, 1.8 * u, true, false);
      break;
    case 3:
      painter.SetFillColor(kMarkGreen[0], kMarkGreen[1], kMarkGreen[2]);
      painter.StartPath(cx - 0.9 * u, cy - 0.43 * u);
      painter.LineTo(cx + 2.65 * u, cy + 2.65 * u);
      painter.LineTo(cx + 2.65 * u, cy + 0.4 * u);
      painter.LineTo(cx - 0.8 * u, cy - 2.65 * u);
      painter.LineTo(cx - 2.65 * u, cy - 1.1 * u);
      painter.LineTo(cx - 2.65 * u, cy + 1.1 * u);
      painter.ClosePath();
      painter.DrawPath(true, false);
      break;
    default:
      painter.SetFillColor(kMarkGreen[0], kMarkGreen[1], kMarkGreen[2]);
      painter.DrawCircle(cx, cy, 2 * u, true, false);
      break;
  }
}

// The stream is entered in N only after AddIndirectObject gives a reference. On failure N is left
// unchanged and null is returned.
TPDFStream* NewIndirectStream(TPDFForm& form, TPDFDictionary& normal, std::string_view name) {
  TPDFStream* stream = form.Store().NewStream("", false);
  TPDFIndRef* ref = form.AddIndirectObject(stream);
  if (!ref) return nullptr;
  normal.SetValue(name, ref);
  return stream;
}

}  // namespace

bool TPDFField::SetCheckStyle(int32_t style, int32_t alignment) {
  if (!Dictionary || !IsListedCode(kCheckStyles, style) || !IsListedCode(kCheckPositions, alignment)) return false;
  TPDFStructure& store = Form->Store();
  auto* appearance = Dictionary->GetValueAs<TPDFDictionary>("AP");
  if (!appearance) {
    appearance = store.NewDictionary();
    Dictionary->SetValue("AP", appearance);
  }
  // The rollover and down appearances are removed, so only the normal ones built here remain.
  appearance->DeleteKey("R");
  appearance->DeleteKey("D");
  auto* normal = appearance->GetValueAs<TPDFDictionary>("N");
  if (!normal) {
    normal = store.NewDictionary();
    appearance->SetValue("N", normal);
  }
  TPDFStream* off = nullptr;
  TPDFStream* on = nullptr;
  // Exactly two entries with one named Off are reused, keeping the name of the other entry as the
  // on state. Anything else is cleared and rebuilt as Yes and Off.
  if (normal->Count() == 2 && normal->IndexOfKey("Off") >= 0) {
    off = normal->GetValueAs<TPDFStream>("Off");
    on = As<TPDFStream>(Resolved(normal->GetPair(normal->IndexOfKey("Off") == 0 ? 1 : 0).Value));
    if (!off || !on || off == on) return false;
    // Streams of an encrypted file are entered before their data changes.
    Form->EnterNode(normal->GetValueAs<TPDFIndRef>("Off", false));
    Form->EnterNode(As<TPDFIndRef>(normal->GetPair(normal->IndexOfKey("Off") == 0 ? 1 : 0).Value));
  } else {
    while (normal->Count() > 0) normal->DeleteKey(normal->GetPair(0).Key->GetValue());
    on = NewIndirectStream(*Form, *normal, "Yes");
    off = NewIndirectStream(*Form, *normal, "Off");
    if (!off || !on) return false;
  }
  // Height is passed before Width, matching the order of the parameters.
  BuildCheckAppearances(style, alignment, Height, Width, *off, *on);
  return true;
}

void TPDFField::BuildCheckAppearances(int32_t style, int32_t alignment, double height, double width,
                                      TPDFStream& off, TPDFStream& on) {
  TPDFStructure& store = Form->Store();
  // Non-finite sizes become 0, and others are rounded and clamped before becoming integers: 12.6
  // gives 13.
  const auto whole = [](double value) {
    return std::isfinite(value) ? static_cast<int32_t>(std::clamp(std::round(value), -1e9, 1e9)) : 0;
  };
  const int32_t box[4] = {0, 0, whole(width), whole(height)};
  for (TPDFStream* stream : {&off, &on}) {
    TPDFDictionary* dictionary = stream->Dictionary();
    if (!dictionary) continue;
    dictionary->SetValue("Subtype", store.NewName("Form"));
    dictionary->SetValue("BBox", store.NewIntegerArray(box));
  }
  const double side = std::min(width, height);
  // Alignment 0 puts the mark at the left, 1 at the centre, and any other at the right. For a 60
  // by 20 field, side is 20, u is 2, cy is 10 and cx is 10, 30 or 50.
  const double cx = alignment == 0 ? side / 2 : alignment == 1 ? width / 2 : width - side / 2;
  const TMarkBox mark{cx, height / 2, side / 10};
  TPDFPainter painter(this);
  painter.SetPrecision(store.Decimals);
  DrawOff(painter, style, mark);
  // The content is taken before DrawMark adds to it, so the off stream holds the frame only.
  off.SetData("q " + std::string(painter.Content()) + " Q", true);
  DrawMark(painter, style, mark);
  on.SetData("q " + std::string(painter.Content()) + " Q", true);
}

}  // namespace zarvel
