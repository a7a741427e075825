#pragma once
// The settings.
