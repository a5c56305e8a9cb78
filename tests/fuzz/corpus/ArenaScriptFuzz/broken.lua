function init( x = = 
