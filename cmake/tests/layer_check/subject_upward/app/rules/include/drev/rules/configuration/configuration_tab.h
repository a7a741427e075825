#pragma once
// The Configuration tab.
