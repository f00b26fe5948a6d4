#pragma once
// Basic types of the desktop layer: Sender base, colours, geometry, input codes, event signatures, errors.

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

namespace platform {

// Every Sender is an Object; handlers compare Sender with a control by pointer.
class Object {
 public:
  virtual ~Object() = default;
};

// 0xRRGGBB, as the colours of the program are written.
struct Color {
  std::uint32_t rgb = 0;
  constexpr int R() const { return static_cast<int>((rgb >> 16) & 0xFF); }
  constexpr int G() const { return static_cast<int>((rgb >> 8) & 0xFF); }
  constexpr int B() const { return static_cast<int>(rgb & 0xFF); }
  friend constexpr bool operator==(Color, Color) = default;
};
constexpr Color Rgb(int r, int g, int b) {
  return Color{(static_cast<std::uint32_t>(r & 0xFF) << 16) | (static_cast<std::uint32_t>(g & 0xFF) << 8) |
               static_cast<std::uint32_t>(b & 0xFF)};
}
constexpr Color RgbHex(std::uint32_t rrggbb) { return Color{rrggbb & 0xFFFFFFu}; }
std::string ToHex(Color c);  // "#RRGGBB"

inline constexpr Color clBlack = Rgb(0, 0, 0);
inline constexpr Color clMaroon = Rgb(128, 0, 0);
inline constexpr Color clGreen = Rgb(0, 128, 0);
inline constexpr Color clOlive = Rgb(128, 128, 0);
inline constexpr Color clNavy = Rgb(0, 0, 128);
inline constexpr Color clPurple = Rgb(128, 0, 128);
inline constexpr Color clTeal = Rgb(0, 128, 128);
inline constexpr Color clGray = Rgb(128, 128, 128);
inline constexpr Color clSilver = Rgb(192, 192, 192);
inline constexpr Color clRed = Rgb(255, 0, 0);
inline constexpr Color clLime = Rgb(0, 255, 0);
inline constexpr Color clYellow = Rgb(255, 255, 0);
inline constexpr Color clBlue = Rgb(0, 0, 255);
inline constexpr Color clFuchsia = Rgb(255, 0, 255);
inline constexpr Color clAqua = Rgb(0, 255, 255);
inline constexpr Color clWhite = Rgb(255, 255, 255);
inline constexpr Color clBtnFace = Rgb(240, 240, 240);
inline constexpr Color clWindow = clWhite;
inline constexpr Color clWindowText = clBlack;

struct Point {
  int X = 0;
  int Y = 0;
  friend constexpr bool operator==(Point, Point) = default;
};

// Right and bottom edges are exclusive, as on the desktop the program was written for.
struct Rect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  constexpr int Width() const { return Right - Left; }
  constexpr int Height() const { return Bottom - Top; }
  constexpr bool Contains(Point p) const { return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom; }
  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// Modifier and button state, compared as whole sets (Shift == ssCtrl means Ctrl alone).
using ShiftState = unsigned;
inline constexpr ShiftState ssNone = 0;
inline constexpr ShiftState ssShift = 1;
inline constexpr ShiftState ssAlt = 2;
inline constexpr ShiftState ssCtrl = 4;
inline constexpr ShiftState ssLeft = 8;
inline constexpr ShiftState ssRight = 16;
inline constexpr ShiftState ssMiddle = 32;
inline constexpr ShiftState ssDouble = 64;

enum class MouseButton { Left, Right, Middle };

// Virtual key codes of the original desktop; letters and top-row digits are their ASCII capitals.
inline constexpr int vkBack = 0x08;
inline constexpr int vkTab = 0x09;
inline constexpr int vkReturn = 0x0D;
inline constexpr int vkShift = 0x10;
inline constexpr int vkControl = 0x11;
inline constexpr int vkMenu = 0x12;  // Alt
inline constexpr int vkEscape = 0x1B;
inline constexpr int vkSpace = 0x20;
inline constexpr int vkPrior = 0x21;
inline constexpr int vkNext = 0x22;
inline constexpr int vkEnd = 0x23;
inline constexpr int vkHome = 0x24;
inline constexpr int vkLeft = 0x25;
inline constexpr int vkUp = 0x26;
inline constexpr int vkRight = 0x27;
inline constexpr int vkDown = 0x28;
inline constexpr int vkInsert = 0x2D;
inline constexpr int vkDelete = 0x2E;
inline constexpr int vkNumpad0 = 0x60;  // .. vkNumpad0 + 9
inline constexpr int vkMultiply = 0x6A;
inline constexpr int vkAdd = 0x6B;  // numeric pad "+"
inline constexpr int vkSubtract = 0x6D;  // numeric pad "-"
inline constexpr int vkDecimal = 0x6E;
inline constexpr int vkDivide = 0x6F;
inline constexpr int vkF1 = 0x70;
inline constexpr int vkF2 = 0x71;
inline constexpr int vkF3 = 0x72;
inline constexpr int vkF4 = 0x73;
inline constexpr int vkF5 = 0x74;
inline constexpr int vkF6 = 0x75;
inline constexpr int vkF7 = 0x76;
inline constexpr int vkF8 = 0x77;
inline constexpr int vkF9 = 0x78;
inline constexpr int vkF10 = 0x79;
inline constexpr int vkF11 = 0x7A;
inline constexpr int vkF12 = 0x7B;

// Handler signatures. One handler may serve several controls; Sender tells them apart.
using NotifyEvent = std::function<void(Object* Sender)>;
using MouseEvent = std::function<void(Object* Sender, MouseButton Button, ShiftState Shift, int X, int Y)>;
using MouseMoveEvent = std::function<void(Object* Sender, ShiftState Shift, int X, int Y)>;
using MouseWheelEvent =
    std::function<void(Object* Sender, ShiftState Shift, int WheelDelta, Point MousePos, bool& Handled)>;
// Key is passed in and out: a handler sets it to 0 to consume the key.
using KeyEvent = std::function<void(Object* Sender, int& Key, ShiftState Shift)>;
using CloseQueryEvent = std::function<void(Object* Sender, bool& CanClose)>;
enum class CloseAction { None, Hide, Minimize };
using CloseEvent = std::function<void(Object* Sender, CloseAction& Action)>;

// Ends the current event silently (no message): the desktop's "silent abort".
class Abort : public std::exception {
 public:
  const char* what() const noexcept override { return "Operation aborted"; }
};

// A file could not be read or written; the text names the file and gives the system's reason.
class FileError : public std::runtime_error {
 public:
  explicit FileError(const std::string& what, int code = 0) : std::runtime_error(what), code_(code) {}
  // The system's error number (errno) of the failure, 0 when there is none.
  int Code() const { return code_; }

 private:
  int code_ = 0;
};

}  // namespace platform
