#pragma once

#include <string>
#include <vector>

// A line of the panel: a name in the first column and a text in the second;
// a line with no text is a heading.
struct PanelLine {
    std::string name;
    std::string text;
};

// For its lifetime, GL draws over the frame in the pixels of a width x
// height window (from the bottom-left, no depth test, blending by alpha);
// the GL state, the matrices among it, is put back as it was after.
class WindowPixels {
public:
    WindowPixels(int width, int height);
    ~WindowPixels();
    WindowPixels(const WindowPixels&) = delete;
    WindowPixels& operator=(const WindowPixels&) = delete;
};

// Where a panel stands in the window.
enum class PanelCorner { TopLeft, BottomLeft };

// Draws the lines over what the current GL context holds, on a dimmed panel
// at the window's top-left (or bottom-left), in GLUT's bitmap fonts: the largest that fits a
// width x height window. When even the smallest does not fit, the texts
// are cut at the window's edge and the lines that do not fit are left out,
// the last one saying how many: nothing is ever drawn past the window.
// Leaves the GL state, the matrices among it, as it found them. GLUT must
// have been initialised. A panel at the top-left keeps raisedBy pixels at
// the window's bottom clear, one at the bottom-left stands raisedBy pixels
// up; either fits in what is left. Returns the panel's width and height in
// pixels.
struct PanelSize {
    int width = 0;
    int height = 0;
};
PanelSize drawTextPanel(const std::vector<PanelLine>& lines, int width, int height,
                        PanelCorner corner = PanelCorner::TopLeft, int raisedBy = 0);

// Draws one line over what the current GL context holds, on a dimmed strip
// across the bottom of a width x height window, in the largest of the
// panel's fonts in which it fits, or cut at the window's edge in the
// smallest. A bottom-left panel raised by the strip's height stands clear
// of it. Leaves the GL state as it found it. Returns the strip's height in
// pixels.
int drawTextStrip(const std::string& text, int width, int height);
