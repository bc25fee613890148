/*
 * Draws text over the frame in GLUT's bitmap fonts, as a two-column panel in a corner or as a
 * strip along the bottom. Both measure the text in each font from the largest down, take the first
 * that fits and fall back on the smallest, cutting what is too wide. Drawing happens while a
 * WindowPixels object is alive, which switches GL to window pixels and restores it at the end of
 * the scope. The measuring needs GLUT initialised as well.
 */
#include "app/window/text_panel.h"

#include <algorithm>

#include <GL/freeglut.h>

namespace {

constexpr int kMargin = 8;

struct PanelFont {
    void* font;
    int lineHeight;
};
// From the largest down.
const PanelFont kFonts[] = {{GLUT_BITMAP_9_BY_15, 16}, {GLUT_BITMAP_8_BY_13, 14}, {GLUT_BITMAP_HELVETICA_10, 12}};

int textWidth(void* font, const std::string& text) {
    return glutBitmapLength(font, reinterpret_cast<const unsigned char*>(text.c_str()));
}

// The longest start of text that stays within room pixels.
std::string cutToWidth(void* font, const std::string& text, int room) {
    std::string cut;
    int used = 0;
    for (const char c : text) {
        // Summed glyph by glyph, since Helvetica's characters differ in width.
        used += glutBitmapWidth(font, static_cast<unsigned char>(c));
        if (used > room) break;
        cut += c;
    }
    return cut;
}

struct Layout {
    PanelFont font;
    int textColumn;  // from the panel's left edge
    int panelWidth;
    int panelHeight;
};

Layout layoutFor(const PanelFont& font, const std::vector<PanelLine>& lines) {
    const int gap = 2 * glutBitmapWidth(font.font, ' ');
    int names = 0, texts = 0;
    for (const PanelLine& line : lines) {
        // Headings are left out here so that a long one does not push the text column to the
        // right.
        if (line.text.empty()) continue;
        names = std::max(names, textWidth(font.font, line.name));
        texts = std::max(texts, textWidth(font.font, line.text));
    }
    // A heading may run across both columns and widens the panel only by what sticks out: 100
    // pixels over names of 40 and a gap of 16 ask for texts of at least 44.
    for (const PanelLine& line : lines)
        if (line.text.empty()) texts = std::max(texts, textWidth(font.font, line.name) - names - gap);
    return {font, kMargin + names + gap, 2 * kMargin + names + gap + texts,
            2 * kMargin + static_cast<int>(lines.size()) * font.lineHeight};
}

void drawString(void* font, int x, int y, const std::string& text) {
    // The raster position takes on the colour current at this call, so callers set the colour
    // first.
    glRasterPos2i(x, y);
    for (const char c : text) glutBitmapCharacter(font, static_cast<unsigned char>(c));
}

}  // namespace

WindowPixels::WindowPixels(int width, int height) {
    // Covers the depth test and blending switches, the blend function, the colour and the matrix
    // mode. The matrices themselves are not attributes, hence the separate pushes.
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT | GL_TRANSFORM_BIT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, width, 0, height, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

WindowPixels::~WindowPixels() {
    // Pops the model-view matrix first, so code drawing in between must leave that matrix mode
    // current and its own pushes balanced. The attributes go last, as they bring back the earlier
    // matrix mode.
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glPopAttrib();
}

PanelSize drawTextPanel(const std::vector<PanelLine>& all, int width, int height, PanelCorner corner, int raisedBy) {
    const int room = std::max(0, height - raisedBy);
    const PanelFont& smallest = kFonts[std::size(kFonts) - 1];
    std::vector<PanelLine> lines = all;
    // Stays in use when the loop finds no font that fits.
    Layout layout = layoutFor(smallest, lines);
    for (const PanelFont& font : kFonts) {
        const Layout tried = layoutFor(font, lines);
        if (tried.panelWidth <= width && tried.panelHeight <= room) {
            layout = tried;
            break;
        }
    }
    const int rows = std::max(0, (room - 2 * kMargin) / layout.font.lineHeight);
    if (static_cast<int>(lines.size()) > rows) {
        const size_t kept = static_cast<size_t>(std::max(0, rows - 1));
        const std::string more = "... " + std::to_string(lines.size() - kept) + " more: enlarge the window";
        lines.resize(kept);
        if (rows > 0) lines.push_back({more, ""});
    }
    // The width is still the one measured for all the lines, so the closing line is cut if it is
    // wider.
    const int panelWidth = std::min(width, layout.panelWidth);
    const int panelHeight = std::min(room, 2 * kMargin + static_cast<int>(lines.size()) * layout.font.lineHeight);

    // Made before the shift below, so that the shift is undone on return. In a window 640 high, a
    // panel of 100 raised by 20 moves by -520 and spans 20 to 120.
    const WindowPixels pixels(width, height);

    // Drawn as if at the top-left, moved down to the bottom-left.
    if (corner == PanelCorner::BottomLeft) glTranslated(0, panelHeight - height + raisedBy, 0);
    glColor4f(0, 0, 0, 0.75f);
    glRecti(0, height - panelHeight, panelWidth, height);

    // Texts end a margin short of the panel's right edge, and the panel at
    // the window's, so that no character reaches past it.
    const int right = panelWidth - kMargin;
    // The baseline sits 3 pixels above the row's lower edge, which leaves room for descenders.
    int baseline = height - kMargin - layout.font.lineHeight + 3;
    for (const PanelLine& line : lines) {
        const bool heading = line.text.empty();
        if (heading) glColor3f(1.0f, 0.85f, 0.4f);
        else glColor3f(1, 1, 1);
        drawString(layout.font.font, kMargin, baseline, cutToWidth(layout.font.font, line.name, right - kMargin));
        if (!heading && right > layout.textColumn)
            drawString(layout.font.font, layout.textColumn, baseline,
                       cutToWidth(layout.font.font, line.text, right - layout.textColumn));
        baseline -= layout.font.lineHeight;
    }

    return {panelWidth, panelHeight};
}

int drawTextStrip(const std::string& text, int width, int height) {
    const PanelFont* font = &kFonts[std::size(kFonts) - 1];
    for (const PanelFont& tried : kFonts)
        if (textWidth(tried.font, text) + 2 * kMargin <= width) {
            font = &tried;
            break;
        }
    // The largest font gives 16 + 8 = 24 pixels, less only in a window lower than that.
    const int stripHeight = std::min(height, font->lineHeight + kMargin);
    const WindowPixels pixels(width, height);
    glColor4f(0, 0, 0, 0.75f);
    glRecti(0, 0, width, stripHeight);
    glColor3f(1, 1, 1);
    drawString(font->font, kMargin, kMargin / 2 + 3, cutToWidth(font->font, text, width - 2 * kMargin));
    return stripHeight;
}
