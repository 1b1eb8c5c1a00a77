#include "support/RunTask.h"
