// PNG: a picture as 8-bit RGB rows with the "sub" filter, deflated fast.
#pragma once

#include <QByteArray>
#include <QImage>

// The PNG file of the picture. Several times quicker than the general image writer at about the same size:
// each row gets the "sub" filter (a flat colour becomes runs of zeros) and is deflated at the fastest level.
// The rows are made in place over the picture's own pixels, which spares a second buffer of the picture's
// size: the picture is used up.
// A large picture is deflated in pieces on as many threads as SetPngEncoderThreads allows (one by default:
// the time-lapse already draws a frame on each core), joined into one stream.
QByteArray EncodePng(QImage& image);
void SetPngEncoderThreads(int threads);
