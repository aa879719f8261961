// Registration of the game's types with the engine, one function per module.
