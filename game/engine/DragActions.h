// Drag actions of the player's move and the explosion.
#pragma once

// Re-places the units around the selected cell at random.
void ExplodeArea();
