#pragma once

#include <QFont>
#include <QString>

// The design's faces are Windows fonts (MS Sans Serif, Arial, Courier New). Where the system
// lacks one, a face with the same metrics keeps texts the width the design gives them.

// Registers each face's metric twin as its substitute, for fonts that name a design face
// themselves; it serves only where the face is missing and the twin installed. Needs no font
// database.
void substituteDesignFaces();

// A font of `pixelSize` pixels in the design's `face` where the system has it, else in its
// metric twin where that is installed, else in `face` as the font system resolves it. The
// face is named directly rather than through the substitute: a missing face makes the font
// system search for fallback faces each time a new script or style of it is drawn, which
// was most of the fonts' share of start-up. Loads the font database.
QFont designFont(const QString &face, int pixelSize);
