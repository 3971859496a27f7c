/* Resource numbers shared by the resource script and the code that loads them. */
#pragma once

#define CORVALEN_ICON 1
