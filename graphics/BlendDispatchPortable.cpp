// Picks the pixel routines on processors without x86's vector sets: the scalar ones.
#include "graphics/BlendKernels.h"

const TBlendKernels& BestKernels()
{
    return ScalarKernels();
}
