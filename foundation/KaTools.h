#pragma once
// The foundation library's identification text ("KaTools v0.0.2.0").

const char* katools_identification();
