#pragma once
// Token pasting for the registration macros (REGISTER_BEHAVIOUR, REGISTER_SYSTEM).
#define RB_CONCAT_INNER(a, b) a##b
#define RB_CONCAT(a, b) RB_CONCAT_INNER(a, b)
