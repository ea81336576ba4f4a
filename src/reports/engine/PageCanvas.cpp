/*
 * Defines the page canvas interface's virtual destructor in a source file of its own.
 */
#include "PageCanvas.h"

PageCanvas::~PageCanvas() = default;
