// The desktop's clipboard: what Copy puts there stays until another program
// (or another Copy) replaces it, as long as the program runs.
#pragma once

#include <string>

class IWindow;

class IClipboard {
 public:
  explicit IClipboard(IWindow* owner = nullptr);

  // Replaces what the clipboard holds by a picture: the image of a PNG file
  // (offered as image/png and image/bmp) and, unless svg is empty, the same
  // picture as an SVG document (image/svg+xml). Nothing else is offered.
  // False when png holds no picture.
  bool setPicture(const std::string& png, const std::string& svg);
  // Replaces what the clipboard holds by a line of text (UTF-8), as the
  // desktop's text types ("text/plain" among them); false when it could not.
  bool setText(const std::string& text);
  // The bytes the clipboard holds under a MIME type ("image/png" is the
  // image encoded as PNG); empty when it holds none.
  std::string data(const std::string& mimeType) const;
};
