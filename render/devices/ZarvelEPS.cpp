/*
 * Builds an EPS file as a list of text lines. WriteHeader clears the lines and the tracked state
 * and writes the comments, the procedure set and any rotation matrix. Drawing calls then append
 * lines, and WriteTrailer adds the custom colour comments and %%EOF. SaveToString joins the lines.
 * The writer remembers the colour and dash last written so it can skip repeats, and a stack
 * mirrors q/Q so that memory matches the interpreter after a grestore. Images are stored once per
 * id as reusable streams and repainted by resetting them.
 */
#include "render/devices/ZarvelEPS.h"

#include <algorithm>
#include <cmath>

#include "core/ZarvelASCII85.h"
#include "core/ZarvelFlate.h"
#include "render/devices/ZarvelDither.h"
#include "render/devices/ZarvelPSFormat.h"

namespace zarvel {

namespace {

// Every name the writer writes as an operator is defined here: a page that
// used one left out (as "M" once was) stopped at an undefined name.
constexpr std::string_view kProcedureSet[] = {
    "/c { curveto } def",       "/cm { concat } def",  "/cp { currentpoint } def",  "/d { setdash } def",
    "/f { fill } def",          "/f* { eofill } def",  "/h { closepath } def",      "/j { setlinejoin } def",
    "/J { setlinecap } def",    "/l { lineto } def",   "/m { moveto } def",         "/M { setmiterlimit } def",
    "/n { newpath } def",       "/q { gsave } def",    "/Q { grestore } def",       "/s { stroke } def",
    "/w { setlinewidth } def",  "/W { clip } def",     "/W* { eoclip } def",
};

std::string Numbers(std::initializer_list<double> values) {
  // Values are joined with nothing between them, and operator names are appended straight after.
  // Each formatted number must therefore bring its own separating blank.
  std::string text;
  for (const double v : values) text += TPDFEPSExport::FormatNumber(v);
  return text;
}

std::string IntegerText(int64_t value) { return std::to_string(value); }

// Rows of the image top to bottom, red, green, blue.
std::string RGBRows(const TPDFRaster& image) {
  std::string rows;
  // The product is taken in size_t so that a large width times height does not overflow int32_t.
  rows.reserve(size_t(image.Width()) * size_t(image.Height()) * 3);
  for (int32_t y = 0; y < image.Height(); ++y) {
    const uint8_t* row = image.ScanLine(y);
    for (int32_t x = 0; x < image.Width(); ++x) {
      // Each scan-line pixel is three bytes stored blue first, so they are read in reverse to give
      // red, green, blue.
      rows.push_back(static_cast<char>(row[3 * x + 2]));
      rows.push_back(static_cast<char>(row[3 * x + 1]));
      rows.push_back(static_cast<char>(row[3 * x]));
    }
  }
  return rows;
}

}  // namespace

std::string TPDFEPSExport::FormatNumber(double value) { return FormatEPSNumber(value); }

void TPDFEPSExport::WriteLine(std::string_view text) {
  // Only one trailing blank is removed, for example "1 2 " + "" becomes "1 2".
  if (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  fLines.emplace_back(text);
}

void TPDFEPSExport::MoveTo(double x, double y) {
  WriteMoveTo(x, y);
  fCurrentX = x;
  fCurrentY = y;
}

void TPDFEPSExport::LineTo(double x, double y) {
  WriteLineTo(x, y);
  fCurrentX = x;
  fCurrentY = y;
}

void TPDFEPSExport::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
  WriteCurveTo(x1, y1, x2, y2, x3, y3);
  fCurrentX = x3;
  fCurrentY = y3;
}

void TPDFEPSExport::QuadCurveTo(double cx, double cy, double x, double y) {
  // This raises a quadratic to a cubic, with each control point two thirds of the way toward the
  // quadratic control. For example, from (0,0) with control (3,3) to (6,0), the controls are (2,2)
  // and (4,2). It relies on fCurrentX/Y, which only MoveTo, LineTo and CurveTo update.
  const double x0 = fCurrentX, y0 = fCurrentY;
  CurveTo(x0 + (cx - x0) * 2 / 3, y0 + (cy - y0) * 2 / 3, cx + (x - cx) / 3, cy + (y - cy) / 3, x, y);
}

void TPDFEPSExport::FillStrokePath() {
  // PostScript's fill consumes the path, so filling inside q/Q leaves the path in place for the
  // stroke.
  WriteLine("q");
  WriteLine("f");
  WriteLine("Q");
  WriteLine("s");
}

void TPDFEPSExport::WriteMoveTo(double x, double y) { WriteLine(Numbers({x, y}) + "m"); }
void TPDFEPSExport::WriteLineTo(double x, double y) { WriteLine(Numbers({x, y}) + "l"); }
void TPDFEPSExport::WriteCurveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
  WriteLine(Numbers({x1, y1, x2, y2, x3, y3}) + "c");
}
void TPDFEPSExport::CurveToV(double x2, double y2, double x3, double y3) {
  // "cp" pushes the current point as the first control point, which is PDF's v form.
  WriteLine("cp " + Numbers({x2, y2, x3, y3}) + "c");
}
void TPDFEPSExport::CurveToY(double x1, double y1, double x3, double y3) {
  // The y form repeats the end point as the second control point.
  WriteLine(Numbers({x1, y1, x3, y3, x3, y3}) + "c");
}

void TPDFEPSExport::ConcatMatrix(double a, double b, double c, double d, double e, double f) {
  WriteLine("[ " + Numbers({a, b, c, d, e, f}) + "] cm");
}

void TPDFEPSExport::SaveState() {
  WriteLine("q");
  // The remembered colour and dash are pushed so that RestoreState can bring back what a grestore
  // restores in the interpreter.
  fStateStack.push_back({fCurrentColor, fCurrentDash});
}

void TPDFEPSExport::RestoreState() {
  WriteLine("Q");
  // A Q with no matching save is still written, and the tracked state is left as it is.
  if (fStateStack.empty()) return;
  fCurrentColor = std::move(fStateStack.back().Color);
  fCurrentDash = std::move(fStateStack.back().Dash);
  fStateStack.pop_back();
}

void TPDFEPSExport::SetLineWidth(double width) { WriteLine(FormatNumber(width) + "w"); }
// Only the low byte is kept, so 257 is written as 1.
void TPDFEPSExport::SetLineCap(int32_t cap) { WriteLine(IntegerText(cap & 0xFF) + " J"); }
void TPDFEPSExport::SetLineJoin(int32_t join) { WriteLine(IntegerText(join & 0xFF) + " j"); }
void TPDFEPSExport::SetMiterLimit(double limit) { WriteLine(FormatNumber(limit) + "M"); }

void TPDFEPSExport::SetDash(const std::vector<double>& lengths, double phase) {
  // Every length must be zero or more (NaN fails this test) and at least one must be above zero.
  // For example, [0 0] or [-1 2] becomes "[] 0 d".
  const bool drawable = std::none_of(lengths.begin(), lengths.end(), [](double v) { return !(v >= 0); }) &&
                        std::any_of(lengths.begin(), lengths.end(), [](double v) { return v > 0; });
  std::string command = "[";
  if (drawable) {
    for (const double length : lengths) command += FormatNumber(length);
  }
  // This removes the blank after the last length so that the array closes as "[2 1]".
  if (command.back() == ' ') command.pop_back();
  command += "] " + FormatNumber(drawable && std::isfinite(phase) ? phase : 0) + "d";
  // Comparing the whole command text skips an unchanged dash; the header sets "[] 0 d" as
  // PostScript's default.
  if (command == fCurrentDash) return;
  WriteLine(command);
  fCurrentDash = std::move(command);
}

void TPDFEPSExport::SetColor(std::string_view command) {
  // Each distinct custom colour command is recorded once so the trailer can declare it.
  if (command.find("findcmykcustomcolor") != std::string_view::npos &&
      std::find(fCustomColors.begin(), fCustomColors.end(), command) == fCustomColors.end())
    fCustomColors.emplace_back(command);
  if (command == fCurrentColor) return;
  WriteLine(command);
  fCurrentColor = command;
}

void TPDFEPSExport::WriteHeader(double x1, double y1, double x2, double y2, int32_t rotation) {
  fLines.clear();
  // PostScript starts black; nothing is known to be written yet, so the
  // first colour always goes out.
  fCurrentColor.clear();
  fCurrentDash = "[] 0 d";
  fStateStack.clear();
  // Only 90, 180 and 270 move the box to the origin, and 90 and 270 swap its sides. For example, 0
  // 0 612 792 at 90 gives 0 0 792 612. Any other rotation keeps the box and writes no matrix.
  const bool turned = rotation == 90 || rotation == 180 || rotation == 270;
  const bool sideways = rotation == 90 || rotation == 270;
  const double box[4] = {turned ? 0 : x1, turned ? 0 : y1, turned ? (sideways ? y2 - y1 : x2 - x1) : x2,
                         turned ? (sideways ? x2 - x1 : y2 - y1) : y2};
  WriteLine("%!PS-Adobe-3.0 EPSF-3.0");
  std::string bounds = "%%BoundingBox:";
  // Each side is rounded under the current rounding mode, which by default sends halves to the
  // even integer.
  for (const double side : box) bounds += " " + IntegerText(int64_t(std::nearbyint(side)));
  WriteLine(bounds);
  WriteLine("%%Creator: (oKRUZarvel)");
  WriteLine("%%DocumentProcessColors: (Cyan) (Magenta) (Yellow) (Black)");
  WriteLine("%%EndComments");
  WriteLine("%%oKRUZarvel-Start");
  for (const std::string_view line : kProcedureSet) WriteLine(line);
  WriteLine("%%oKRUZarvel-End");
  // Turned clockwise: the page's top-left corner goes to the top-right at
  // 90, the bottom-right at 180 and the bottom-left at 270.
  if (rotation == 90) ConcatMatrix(0, -1, 1, 0, -y1, x2);
  if (rotation == 180) ConcatMatrix(-1, 0, 0, -1, x2, y2);
  if (rotation == 270) ConcatMatrix(0, 1, -1, 0, y2, -x1);
}

void TPDFEPSExport::WriteTrailer() {
  // The marker is searched for again before each insert, because inserting into the vector
  // invalidates earlier iterators.
  const auto endComments = [this] { return std::find(fLines.begin(), fLines.end(), "%%EndComments"); };
  if (endComments() != fLines.end()) {
    std::vector<std::string> names, colours;
    for (size_t i = 0; i < fCustomColors.size(); ++i) {
      const std::string& entry = fCustomColors[i];
      // The name is the parenthesised part of the command, and the colour entry runs up to the
      // closing parenthesis. Lines after the first continue the comment with "%%+".
      const size_t open = entry.find('('), close = entry.find(')');
      const std::string prefixName = i == 0 ? "%%DocumentCustomColors: " : "%%+ ";
      const std::string prefixColour = i == 0 ? "%%CMYKCustomColor: " : "%%+ ";
      names.push_back(prefixName + (open != std::string::npos && close != std::string::npos && close > open
                                         ? entry.substr(open, close - open + 1)
                                         : std::string()));
      colours.push_back(prefixColour + (close != std::string::npos ? entry.substr(0, close + 1) : entry));
    }
    fLines.insert(endComments(), names.begin(), names.end());
    fLines.insert(endComments(), colours.begin(), colours.end());
  }
  WriteLine("%%EOF");
}

// Flate, then ASCII85, in lines no longer than kDataLineLength, none of
// them starting with "%" so that no reader takes data for a comment.
void TPDFEPSExport::WriteEncodedData(std::string_view bytes) {
  // Line breaks from the encoder are removed so that the lines can be cut again at
  // kDataLineLength.
  std::string encoded = ASCII85EncodeString(CompressString(bytes));
  std::erase_if(encoded, [](char c) { return c == '\r' || c == '\n'; });
  size_t at = 0;
  while (at < encoded.size()) {
    size_t length = std::min(kDataLineLength, encoded.size() - at);
    while (length > 1 && at + length < encoded.size() && encoded[at + length] == '%') --length;
    fLines.push_back(encoded.substr(at, length));
    at += length;
  }
}

void TPDFEPSExport::WriteImageDictionary(const std::string& name, int32_t width, int32_t height,
                                         const std::string& source, int32_t bits, std::string_view decode) {
  // Eight entries are defined below, so the dictionary is sized 8.
  WriteLine("/" + name + " 8 dict def");
  WriteLine(name + " begin");
  WriteLine("/ImageType 1 def");
  WriteLine("/Width " + IntegerText(width) + " def");
  WriteLine("/Height " + IntegerText(height) + " def");
  WriteLine("/BitsPerComponent " + IntegerText(bits) + " def");
  WriteLine("/DataSource " + source + " def");
  WriteLine("/MultipleDataSources false def");
  // This maps the unit square with the first row at the top. For example, 4 by 3 gives [4 0 0 -3 0
  // 3].
  WriteLine("/ImageMatrix [ " + IntegerText(width) + " 0 0 " + IntegerText(-int64_t(height)) + " 0 " +
            IntegerText(height) + " ] def");
  WriteLine("/Decode [ " + std::string(decode) + " ] def");
  WriteLine("end");
}

bool TPDFEPSExport::WriteMask(const TPDFRaster& mask, const std::string& id, int32_t& width, int32_t& height) {
  TPDFRaster mask24 = mask;
  // Dimensions are capped at INT32_MAX / 2 so that doubling them cannot overflow.
  if (!mask24.ConvertTo24() || mask24.Width() > INT32_MAX / 2 || mask24.Height() > INT32_MAX / 2) return false;
  const TPDFRaster doubled = mask24.Stretch(2 * mask24.Width(), 2 * mask24.Height());
  TPDFRaster indexes;
  if (doubled.Empty() || !indexes.Resize(doubled.Width(), doubled.Height(), 8) ||
      !DitherToMonochrome(doubled, indexes))
    return false;
  width = doubled.Width();
  height = doubled.Height();
  // Rows are padded to whole bytes, so a width of 10 takes 2 bytes.
  const size_t rowBytes = (size_t(width) + 7) / 8;
  std::string bits(rowBytes * size_t(height), '\0');
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* row = indexes.ScanLine(y);
    for (int32_t x = 0; x < width; ++x)
      if (row[x]) bits[size_t(y) * rowBytes + size_t(x) / 8] |= static_cast<char>(0x80 >> (x % 8));
  }
  // ReusableStreamDecode lets the stream be reset and read again for each repaint, and "exch def"
  // binds the stream to the name.
  WriteLine("currentfile /ASCII85Decode filter /FlateDecode filter");
  WriteLine("/ReusableStreamDecode filter");
  WriteEncodedData(bits);
  WriteLine("/maskstreamfor" + id + " exch def");
  return true;
}

void TPDFEPSExport::WriteImage(const TPDFRaster& image, const TPDFRaster* mask, std::string_view idText) {
  const std::string id(idText);
  TPDFRaster rgb = image;
  const bool masked = mask && !mask->Empty();
  if (!fWrittenImages.contains(id)) {
    // On failure the id is not recorded, so nothing is painted and a later call with the same id
    // tries again.
    if (!rgb.ConvertTo24() || rgb.Empty()) return;
    fWrittenImages.insert(id);
    int32_t maskWidth = 0, maskHeight = 0;
    // The width and height receive values only when the mask is written.
    const bool maskWritten = masked && WriteMask(*mask, id, maskWidth, maskHeight);
    WriteLine("currentfile /ASCII85Decode filter /FlateDecode filter");
    WriteLine("/ReusableStreamDecode filter");
    WriteEncodedData(RGBRows(rgb));
    WriteLine("/datastreamfor" + id + " exch def");
    WriteImageDictionary("ImageDataDictionaryfor" + id, rgb.Width(), rgb.Height(), "datastreamfor" + id, 8,
                         "0 1 0 1 0 1");
    if (maskWritten) {
      WriteImageDictionary("ImageMaskDictionaryfor" + id, maskWidth, maskHeight, "maskstreamfor" + id, 1, "1 0");
      WriteLine("/MaskedImageDictionaryfor" + id + " 7 dict def");
      WriteLine("MaskedImageDictionaryfor" + id + " begin");
      WriteLine("/ImageType 3 def");
      // InterleaveType 3 reads the mask from its own data source, with its own size.
      WriteLine("/InterleaveType 3 def");
      WriteLine("/MaskDict ImageMaskDictionaryfor" + id + " def");
      WriteLine("/DataDict ImageDataDictionaryfor" + id + " def");
      WriteLine("end");
    } else {
      fWithoutMask.insert(id);
    }
  }
  // The data are RGB wherever the image is painted again, and the colour
  // space set for it must not stay for the colours after it, which this
  // writer does not write again while they are unchanged.
  SaveState();
  WriteLine("/DeviceRGB setcolorspace");
  // Whether a mask is used is decided on each call: an id stored without a mask is repainted
  // unmasked even when a mask is passed.
  if (masked && !fWithoutMask.contains(id)) {
    // Both streams are rewound so that every painting reads its data from the start.
    WriteLine("maskstreamfor" + id + " resetfile");
    WriteLine("datastreamfor" + id + " resetfile");
    WriteLine("MaskedImageDictionaryfor" + id + " image");
  } else {
    WriteLine("datastreamfor" + id + " resetfile");
    WriteLine("ImageDataDictionaryfor" + id + " image");
  }
  RestoreState();
}

std::string TPDFEPSExport::SaveToString() const {
  std::string text;
  for (const std::string& line : fLines) {
    text += line;
    // Every line ends with CR LF, including the last one.
    text += "\r\n";
  }
  return text;
}

}  // namespace zarvel
